// ZuvorodaDesignDetailsViewController, the storefront's page of one design:
// its description, the rows that customise it, the printing size and
// material, pictures, sharing, rating and the "Delete" and "Buy" buttons. It
// applies each row's edit to the design, walks the user through every editor
// in turn (the guided customisation) and hands an ordered design on.
#pragma once

#include "Components/Qt/OverlayView/AlertOverlay.h"
#include "Components/Qt/Utilities/uiTableView.h"
#include "Zuvoroda/Classes/UI/Forms/Section.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemDescription.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemDesignRows.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemPrinting.h"
#include "Zuvoroda/Classes/UI/Forms/SectionTableViewController.h"
#include "Zuvoroda/Designs/Design.h"
#include "Zuvoroda/Designs/DesignDelegate.h"
#include "Zuvoroda/Screens/Zuvoroda3DViewController.h"
#include "Zuvoroda/Screens/ZuvorodaStorefrontDelegates.h"

#include <QPointer>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

/// Main thread only: the rows', alerts', segues' and the design's callbacks
/// all come there.
class ZuvorodaDesignDetailsViewController : public SectionTableViewController,
                                            public DesignDelegate,
                                            public Zuvoroda3DViewControllerDelegate,
                                            public SectionItemDelegate,
                                            public SectionItemPrintingSizeDelegate,
                                            public SectionItemPrintingMaterialDelegate,
                                            public SectionItemDescriptionDelegate,
                                            public SectionItemCustomizeDelegate,
                                            public SectionItemShareDelegate,
                                            public SectionItemRateDelegate {
    Q_OBJECT
public:
    /// The groups' ids.
    enum SectionId { descriptionSection = 0, customizeSection = 1, printingSection = 2, picturesSection = 3,
                     shareSection = 4, ratingSection = 5, actionSection = 6 };

    /// A new page (the design layout's scene "ConfigurableDesignViewController").
    static ZuvorodaDesignDetailsViewController* zuvorodaDesignDetailsViewController();
    /// Makes a design picked in the design picker, or a featured design,
    /// open a new page pushed on that screen's stack; the featured screen
    /// becomes its page's delegate.
    static void installSegues();

    ZuvorodaDesignDetailsViewController();
    ~ZuvorodaDesignDetailsViewController() override;

    /// Not owned; may be none.
    ZuvorodaDesignDetailsViewControllerDelegate* delegate = nullptr;

    const vx::Reference<Design>& design() const { return mDesign; }
    /// Starts loading the design's extended information and its mesh.
    void setDesign(const vx::Reference<Design>& design);
    const vx::Reference<Design>& ordered_design() const { return mOrderedDesign; }
    const vx::Reference<ZuvorodaMesh>& mesh() const { return mMesh; }
    Zuvoroda3DViewController* glViewController() const { return mGlViewController; }
    bool enable3d() const { return mEnable3d; }
    bool customizing() const { return mCustomizing; }
    /// Edits waiting for the guided customisation's last step, oldest first.
    const std::vector<DesignModification>& mods() const { return mMods; }
    /// The overlay while the design loads; none after.
    AlertOverlay* loadingHUD() const { return mLoadingHUD; }

    int mustCustomizeCount() const;
    int mayCustomizeCount() const;
    /// The right button: 2 "Customize"; 1 an enabled "3D View", 0 a disabled
    /// one; below 0 none while something runs.
    void set3DViewAccess(int access);
    /// 1 "Done" outside a guided customisation, then 2 "Next" until the last
    /// row, whose editor gets 3 "3D View".
    int customizationButtonType() const;
    /// Asks for the mesh once per design address.
    void loadMesh();
    void setExtendedContent(Design& design, bool animated);

    void customizeButtonClicked();
    /// Opens the next unedited row's editor; false when none is left.
    bool customizeNext();
    void nextButtonClicked();
    Q_INVOKABLE void buyButtonClicked();
    Q_INVOKABLE void deleteButtonClicked();
    /// "Yes" of the buy confirmation.
    void didBuyDesign(Design& design);
    /// "Yes" of the delete confirmation.
    void didDeleteDesign(Design& design);

    /// A row selected by hand ends a guided customisation.
    bool didSelectRowAtIndexPath(uiTableView& table, const uiIndexPath& path) override;

    void performSegueWithIdentifier(const QString& identifier, QObject* sender) override;

    // The rows.
    void didModifyOperation(std::int32_t opIndex, const QJsonObject& dict, SectionItem& sender) override;
    void didStartCustomizing(Design& design) override;
    void didShareDesign(Design& design, int method) override;
    void didRateDesign(Design& design, int mark) override;
    void didToggleFavoriteDesign(Design& design) override;
    void designDidModifyScale(Design& design, float scale) override;
    void designDidModifyMaterial(Design& design, OrderMaterial& material) override;
    void buyButtonClicked(QObject* sender) override;
    void didClickDescriptionImage(Design& design) override;

    // The design.
    void didFetchExtendedDesignInformation(Design& design) override;
    void failFetchExtendedDesignInformation(Design& design) override;
    void didFetchPriceInformation(Design& design, const QString& price) override;
    void didSyncOperationsWithServer(Design& design) override;
    void didUpdateMesh(Design& design, ZuvorodaMesh& mesh) override;
    void updateMeshProgress(Design& design, ZuvorodaMesh& mesh, float progress) override;
    void failUpdateMesh(Design& design, ZuvorodaMesh& mesh, const QString& message) override;
    void meshMessage(Design& design, ZuvorodaMesh& mesh, const QString& message) override;

    void zuvoroda3DViewControllerDidFinishWithAction(Zuvoroda3DViewController& screen, int action) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void prepareDesignSections();
    /// The rows of every operation, under "Customization Options".
    std::unique_ptr<Section> operationSection();
    void addCustomizeRow(Section& section);
    Section* firstSection(int sectionId) const;

    void reloadDescription();
    void reloadPrintingInfo();
    void reloadCustomizeButton();
    void reloadActionBuy();
    void updatePrice();
    void invalidatePrice();
    void setReady();
    void dropMesh();
    void customizationDone();
    /// The right button set last, once the page stands on a stack.
    void showRightButton();
    /// Pops what was pushed above the page.
    void popToPage();

    void didCommitForOrder(Design& copy);
    void didCommitForSharing(Design& design, Design& copy, int method);
    void didFinishForSharing(Design& finished, int method);

    vx::Reference<Design> mDesign;
    vx::Reference<Design> mOrderedDesign;
    vx::Reference<ZuvorodaMesh> mMesh;
    QPointer<Zuvoroda3DViewController> mGlViewController;
    bool mEnable3d = false;
    bool mCustomizing = false;
    std::vector<DesignModification> mMods;
    std::optional<QString> mMeshUrl;
    QPointer<AlertOverlay> mLoadingHUD;
    QPointer<QAction> mRightButton;
};
