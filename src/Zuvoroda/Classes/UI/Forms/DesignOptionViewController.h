// DesignOptionViewController, the printing settings of one design: its
// material and scale, with the unit system, the currency and the bounding
// box display of the print client.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Qt/Utilities/uiTableView.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemPrinting.h"

#include <QPointer>

class Design;
class PrintingOptions;
class QCheckBox;
class SegmentedControl;

class DesignOptionDelegate {
public:
    virtual ~DesignOptionDelegate() = default;
    virtual void setPrintingOptions(PrintingOptions& options) = 0;
};

/// Shown modally on a navigation stack of its own, after `design`,
/// `printingOptions` and `delegate` are set. The settings apply at once; the
/// options reach the delegate when "Done" closes the screen.
class DesignOptionViewController : public uiTableViewController, public DesignMaterialViewControllerDelegate {
public:
    enum Section { SettingsSection = 0, PrintSection = 1 };
    enum PrintRow { SizeRow = 0, MaterialRow = 1 };

    DesignOptionViewController();
    ~DesignOptionViewController() override;

    vx::Reference<PrintingOptions> printingOptions;
    vx::Reference<Design> design;
    /// Not owned.
    DesignOptionDelegate* delegate = nullptr;

    /// Fills the rows from the options and the settings.
    void viewDidLoad();
    void updateMaterialUI();
    void updateBboxSizeUI();
    void updateBboxSliderUI();

    void designMaterialSelected(OrderMaterial& material) override;
    void bboxSlideAction();
    void unitSystemAction();
    void showBoundingBoxAction();
    void currencyAction();
    void doneClicked();

    /// "chooseMaterial" pushes the material list.
    void performSegueWithIdentifier(const QString& identifier, QObject* sender) override;

    int numberOfSectionsInTableView(uiTableView& table) override;
    std::optional<QString> titleForHeaderInSection(uiTableView& table, int section) override;
    int numberOfRowsInSection(uiTableView& table, int section) override;
    uiTableViewCell* cellForRowAtIndexPath(uiTableView& table, const uiIndexPath& path) override;
    std::optional<qreal> heightForRowAtIndexPath(uiTableView& table, const uiIndexPath& path) override;
    bool didSelectRowAtIndexPath(uiTableView& table, const uiIndexPath& path) override;

    // The rows' views, those of the cells on show.
    QPointer<uiTableViewCell> materialCell;
    QPointer<QLabel> materialLabel, materialImage;
    QPointer<uiFloatSlider> bboxSlider;
    QPointer<QLabel> bboxLabel, bboxLabelFixed;
    QPointer<SegmentedControl> unitSystemControl, currencyControl;
    QPointer<QCheckBox> boundingBoxSwitch;
};

DesignOptionViewController* designOptionViewController();
