/*
 * Holds a reference to another design as a form value and shows its name and first picture. The
 * design comes from the record kept in the parameter or, failing that, from a lookup by the stored
 * uuid, whose answer fills the active cell later. A tap opens the picker and remembers the
 * controller and path. The picker's answer replaces `design`, reports the modification and reloads
 * the row. `toOpField` writes both the uuid and the record, so a rebuilt row can do without the
 * lookup.
 */
#include "Zuvoroda/Classes/UI/Forms/SectionItemDesign.h"

#include "Components/Qt/Utilities/uiPlainText.h"
#include "Components/Qt/Utilities/uiTableView.h"
#include "Components/Qt/Utilities/uiViewTag.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemCells.h"
#include "Zuvoroda/Client/Zuvoroda.h"
#include "Zuvoroda/Designs/Design.h"
#include "Zuvoroda/Designs/ZuvorodaJSON.h"

#include <QBoxLayout>
#include <QJsonArray>
#include <QLabel>

namespace {

uiTableViewCell* makeDesignCell()
{
    uiTableViewCell* cell = makeFormCell(QStringLiteral("designCell"));
    auto* picture = new QLabel;
    uiSetTag(picture, 2);
    picture->setFixedSize(36, 36);
    // Scales a picture of any size to the 36 by 36 label.
    picture->setScaledContents(true);
    QLabel* name = uiPlainLabel();
    uiSetTag(name, 3);
    name->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    formCellControls(*cell)->addWidget(name, 1);
    formCellControls(*cell)->addWidget(picture);
    cell->setAccessoryType(uiTableViewCellAccessoryType::DisclosureIndicator);
    return cell;
}

}  // namespace

SectionItemDesign::SectionItemDesign(const QJsonObject& parameter, const QJsonObject& operation,
                                     SectionItemDelegate* delegate)
{
    takeParameter(parameter, operation, QStringLiteral("Design"), delegate);
    controls = parameter.value(QStringLiteral("controls")).toObject();
    opField = controlName(controls, QStringLiteral("value"));
    list = ZuvorodaJSON::text(parameter, QStringLiteral("choices"));
    // The kept record is tried first because it already has the name and pictures. The fetch below
    // runs only if the record gives no design and the operation stores a uuid that is not empty.
    design = designFromRecord(parameter.value(QStringLiteral("design")).toObject());
    if (!design && opField) {
        const auto uuid = ZuvorodaJSON::text(operation, *opField);
        if (uuid && !uuid->isEmpty()) {
            design = new Design(*uuid);
            // Set before the fetch starts, so that the answer finds this row.
            design->delegate = this;
            design->fetchExtendedInformationWithBbox(std::nullopt);
        }
    }
    mType = Pushed;
}

SectionItemDesign::~SectionItemDesign()
{
    // Other references may keep the design alive after the row, and its delegate must not point to
    // a destroyed row. A delegate set by someone else is left alone.
    if (design && design->delegate == this)
        design->delegate = nullptr;
}

QJsonObject SectionItemDesign::designRecord(const Design& design)
{
    // Name and pictures are left out when unknown, and `designFromRecord` then leaves them unset
    // as well.
    QJsonObject record{{QStringLiteral("uuid"), design.uuid.value_or(QString())}};
    if (design.name)
        record.insert(QStringLiteral("name"), *design.name);
    if (design.imageUrls)
        record.insert(QStringLiteral("imageUrls"), QJsonArray::fromStringList(*design.imageUrls));
    return record;
}

vx::Reference<Design> SectionItemDesign::designFromRecord(const QJsonObject& record)
{
    const auto uuid = ZuvorodaJSON::text(record, QStringLiteral("uuid"));
    // A record without a usable uuid counts as no design, which sends the constructor on to the
    // stored uuid.
    if (!uuid || uuid->isEmpty())
        return {};
    vx::Reference<Design> design(new Design(*uuid));
    design->name = ZuvorodaJSON::text(record, QStringLiteral("name"));
    const QJsonValue pictures = record.value(QStringLiteral("imageUrls"));
    if (pictures.isArray()) {
        // Entries that are not strings are skipped: ["a", 5] gives one URL, "a".
        QStringList urls;
        for (const QJsonValue& url : pictures.toArray())
            if (url.isString())
                urls.append(url.toString());
        design->imageUrls = urls;
    }
    return design;
}

uiTableViewCell* SectionItemDesign::fillCell(uiTableView& table)
{
    uiTableViewCell* cell = table.dequeueReusableCellWithIdentifier(QStringLiteral("designCell"), &makeDesignCell);
    if (auto* caption = uiViewWithTag<QLabel>(cell, 1))
        caption->setText(label);
    // Name and picture are emptied first because `showDesign` leaves them untouched where the
    // design has none, and a reused cell would go on showing another row's.
    if (auto* name = uiViewWithTag<QLabel>(cell, 3))
        name->clear();
    if (auto* picture = uiViewWithTag<QLabel>(cell, 2))
        picture->clear();
    showDesign(*cell);
    // Remembered so that a fetch finishing later can fill the cell without reloading the row.
    mActiveCell = cell;
    return cell;
}

void SectionItemDesign::showDesign(uiTableViewCell& cell)
{
    if (!design)
        return;
    if (auto* name = uiViewWithTag<QLabel>(&cell, 3))
        name->setText(design->name.value_or(QString()));
    auto* picture = uiViewWithTag<QLabel>(&cell, 2);
    if (picture && design->imageUrls && !design->imageUrls->isEmpty())
        Zuvoroda::setImageViewURL(picture, design->imageUrls->first());
}

void SectionItemDesign::didFetchExtendedDesignInformation(Design& /*design*/)
{
    if (mActiveCell)
        showDesign(*mActiveCell);
}

void SectionItemDesign::didSelect(const uiIndexPath& path, uiTableViewController& controller)
{
    // Both are used by `updateDesign` once the picker has answered.
    mSavedController = &controller;
    mSavedIndexPath = path;
    controller.performSegueWithIdentifier(QStringLiteral("configurableToDesignList"), this);
}

std::optional<bool> SectionItemDesign::shouldPushDesignDetailsViewController(Design* chosen)
{
    // Detached before the reference is replaced. Otherwise the old design, if still alive, could
    // report a finished fetch to a row that no longer shows it.
    if (design && design->delegate == this)
        design->delegate = nullptr;
    design = chosen;
    updateDesign();
    return false;
}

void SectionItemDesign::updateDesign()
{
    mModified = true;
    sendModification();
    if (mSavedController && mSavedIndexPath)
        mSavedController->tableView()->reloadRowsAtIndexPaths({*mSavedIndexPath}, false);
    // Cleared after the reload, so a later call without a new tap reloads nothing.
    mSavedController = nullptr;
    mSavedIndexPath.reset();
}

std::optional<QJsonObject> SectionItemDesign::toOpField()
{
    QJsonObject dict;
    // Without a design the field is written as an empty string, not left out, so removing the
    // choice replaces the uuid stored before.
    if (opField)
        dict.insert(*opField, design ? design->uuid.value_or(QString()) : QString());
    QJsonObject record = parameterRecord(controls);
    if (design)
        record.insert(QStringLiteral("design"), designRecord(*design));
    dict.insert(QStringLiteral("__params__"), QJsonArray{record});
    return dict;
}
