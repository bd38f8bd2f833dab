/*
 * A form row that reads a map region from an operation, shows its centre and writes it back under
 * the same operation keys. Which keys these are comes from the parameter's "controls", so reading
 * and writing both go through the four optional names set in the constructor. Selecting the row
 * asks the page for the location screen; the region it returns reaches takeRegion(), which updates
 * the numbers, the label and then the owner.
 */
#include "Zuvoroda/Classes/UI/Forms/SectionItemLocation.h"

#include "Components/Qt/Utilities/uiTableView.h"
#include "Components/Qt/Utilities/uiViewTag.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemCells.h"
#include "Zuvoroda/Designs/ZuvorodaJSON.h"

#include <QBoxLayout>
#include <QJsonArray>
#include <QLabel>

#include <cmath>

namespace {

uiTableViewCell* makeLocationCell()
{
    uiTableViewCell* cell = makeFormCell(QStringLiteral("locationCell"));
    auto* detail = new QLabel;
    uiSetTag(detail, 2);
    detail->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    formCellControls(*cell)->addWidget(detail, 1);
    cell->setAccessoryType(uiTableViewCellAccessoryType::DisclosureIndicator);
    return cell;
}

QString coordinateText(float value, char positive, char negative)
{
    // The sign moves into the letter, so -33.87 becomes "33.9 °S". Zero counts as positive and
    // gives N or E.
    return QString::asprintf("%.01f °%c", std::fabs(value), value >= 0 ? positive : negative);
}

}  // namespace

SectionItemLocation::SectionItemLocation(const QJsonObject& parameter, const QJsonObject& operation,
                                         SectionItemDelegate* delegate)
{
    takeParameter(parameter, operation, QStringLiteral("Location"), delegate);
    controls = parameter.value(QStringLiteral("controls")).toObject();
    latitudeOpField = controlName(controls, QStringLiteral("latitude"));
    longitudeOpField = controlName(controls, QStringLiteral("longitude"));
    latitudeDeltaOpField = controlName(controls, QStringLiteral("latitude_delta"));
    longitudeDeltaOpField = controlName(controls, QStringLiteral("longitude_delta"));
    // A value whose key is not named in "controls", or whose entry is no number, starts at 0.
    const auto stored = [&](const std::optional<QString>& field) {
        return field ? float(ZuvorodaJSON::number(operation, *field).value_or(0)) : 0.0f;
    };
    latitude = stored(latitudeOpField);
    longitude = stored(longitudeOpField);
    latitude_delta = stored(latitudeDeltaOpField);
    longitude_delta = stored(longitudeDeltaOpField);
    mType = Pushed;
}

uiTableViewCell* SectionItemLocation::fillCell(uiTableView& table)
{
    uiTableViewCell* cell = table.dequeueReusableCellWithIdentifier(QStringLiteral("locationCell"), &makeLocationCell);
    if (auto* caption = uiViewWithTag<QLabel>(cell, 1))
        caption->setText(label);
    // Kept so that a region arriving later can change the text without the table filling the cell
    // again.
    mDetailLabel = uiViewWithTag<QLabel>(cell, 2);
    updateDetailLabel();
    return cell;
}

QString SectionItemLocation::positionText(float latitude, float longitude)
{
    return coordinateText(latitude, 'N', 'S') + QStringLiteral("  ") + coordinateText(longitude, 'E', 'W');
}

void SectionItemLocation::updateDetailLabel()
{
    // Without a cell there is nothing to update; the next fillCell() writes the text from the
    // current numbers.
    if (mDetailLabel)
        mDetailLabel->setText(positionText(latitude, longitude));
}

std::optional<QJsonObject> SectionItemLocation::toOpField()
{
    QJsonObject dict;
    dict.insert(QStringLiteral("__params__"), QJsonArray{parameterRecord(controls)});
    const auto put = [&](const std::optional<QString>& field, float value) {
        // An unnamed value is left out instead of being written under an invented key. Widening to
        // double keeps the single-precision rounding: 33.9 is stored as about 33.9000015.
        if (field)
            dict.insert(*field, double(value));
    };
    put(latitudeOpField, latitude);
    put(longitudeOpField, longitude);
    put(latitudeDeltaOpField, latitude_delta);
    put(longitudeDeltaOpField, longitude_delta);
    return dict;
}

void SectionItemLocation::didSelect(const uiIndexPath& /*path*/, uiTableViewController& controller)
{
    // Set before the segue is performed, so the page is already known while the editor is being
    // prepared.
    parent = &controller;
    controller.performSegueWithIdentifier(QStringLiteral("configurableToLocation"), this);
}

void SectionItemLocation::locationViewControllerDidFinishWithRegion(LocationViewController& /*controller*/,
                                                                    const ZuvorodaMapRegion& region)
{
    takeRegion(region);
}

void SectionItemLocation::takeRegion(const ZuvorodaMapRegion& region)
{
    // The flag and all four numbers are in place before the label is redrawn and the owner is
    // told, so neither meets half a region.
    mModified = true;
    latitude = float(region.latitude);
    longitude = float(region.longitude);
    latitude_delta = float(region.latitudeDelta);
    longitude_delta = float(region.longitudeDelta);
    updateDetailLabel();
    sendModification();
}
