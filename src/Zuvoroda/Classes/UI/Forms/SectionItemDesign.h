// SectionItemDesign, the row of a design parameter: the value is the uuid of
// another design of the print service, chosen in the design picker.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Zuvoroda/Classes/UI/Editors/DesignPickerViewController.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItem.h"
#include "Zuvoroda/Designs/DesignDelegate.h"

#include <QJsonObject>
#include <QPointer>
#include <QString>

#include <optional>

class uiTableViewCell;

class SectionItemDesign : public SectionItem, public DesignDelegate, public ZuvorodaDesignPickerViewControllerDelegate {
public:
    /// `parameter` is one of `operation`'s "__params__". A stored uuid
    /// without a kept design is looked up, for its name and picture.
    SectionItemDesign(const QJsonObject& parameter, const QJsonObject& operation, SectionItemDelegate* delegate);
    ~SectionItemDesign() override;

    std::optional<QString> opField;
    /// The design list to choose from; none for a free search.
    std::optional<QString> list;
    vx::Reference<Design> design;
    QJsonObject controls;

    uiTableViewCell* fillCell(uiTableView& table) override;
    void didSelect(const uiIndexPath& path, uiTableViewController& controller) override;
    std::optional<QJsonObject> toOpField() override;

    void didFetchExtendedDesignInformation(Design& design) override;

    /// The picker's choice, none for its empty one; false: the picker does
    /// not open the chosen design's own page.
    std::optional<bool> shouldPushDesignDetailsViewController(Design* chosen) override;
    void updateDesign();

    /// How "__params__" keeps the chosen design between rebuilds of the
    /// row: its uuid, name and pictures.
    static QJsonObject designRecord(const Design& design);
    static vx::Reference<Design> designFromRecord(const QJsonObject& record);

private:
    /// The design's name and first picture into the cell.
    void showDesign(uiTableViewCell& cell);

    QPointer<uiTableViewController> mSavedController;
    std::optional<uiIndexPath> mSavedIndexPath;
    QPointer<uiTableViewCell> mActiveCell;
};
