/*
 * Supplies the behaviour a form row has unless its class overrides it, plus helpers for rows
 * described by JSON. takeParameter() fills the shared fields from a parameter and its operation.
 * After an edit, sendModification() asks the overridable toOpField() for the value and passes it
 * to the delegate, and dismiss() closes the editor according to mType.
 */
#include "Zuvoroda/Classes/UI/Forms/SectionItem.h"

#include "Components/Qt/Utilities/uiNavigationController.h"
#include "Components/Qt/Utilities/uiTableView.h"
#include "Components/Qt/Utilities/uiViewTag.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemCells.h"
#include "Zuvoroda/Designs/ZuvorodaJSON.h"

#include <QLabel>

SectionItem::SectionItem() = default;
SectionItem::~SectionItem() = default;

void SectionItem::configureCell(uiTableViewCell& cell)
{
    auto* marker = uiViewWithTag<QLabel>(&cell, optionalMarkerTag);
    if (!marker)
        return;
    // A reused cell may still hold the text of an earlier row, so it has to be cleared.
    if (!optional)
        marker->clear();
    else if (price)
        marker->setText(QStringLiteral("Optional: %1").arg(*price));
    else
        marker->setText(QStringLiteral("Optional"));
    marker->setVisible(!marker->text().isEmpty());
}

uiTableViewCell* SectionItem::fillCell(uiTableView& /*table*/)
{
    return nullptr;
}

qreal SectionItem::rowHeight(uiTableView& table)
{
    return table.rowHeight();
}

void SectionItem::contributeToParams(std::vector<float>& /*params*/) {}

QWidget* SectionItem::validate()
{
    return nullptr;
}

std::optional<QJsonObject> SectionItem::toOpField()
{
    return std::nullopt;
}

void SectionItem::didSelect(const uiIndexPath& /*path*/, uiTableViewController& /*controller*/) {}

void SectionItem::dismiss(uiTableViewController& controller)
{
    // An in-place row has no editor to close and passes both tests without effect.
    if (mType == Pushed) {
        if (uiNavigationController* navigation = controller.navigationController())
            navigation->popViewControllerAnimated(true);
    } else if (mType == Modal) {
        controller.dismissViewControllerAnimated(true);
    }
}

// Does not set mModified; a row has to do so itself if Section::toDict() is to include it. A row
// without op-field is still reported, with an empty object.
void SectionItem::sendModification()
{
    if (delegate)
        delegate->didModifyOperation(opIndex, toOpField().value_or(QJsonObject()), *this);
}

void SectionItem::takeParameter(const QJsonObject& parameter, const QJsonObject& operation,
                                const QString& defaultCaption, SectionItemDelegate* owner)
{
    label = parameter.value(QStringLiteral("description_en")).toString();
    if (label.isEmpty())
        label = defaultCaption;
    // Testing for the key keeps the member's present value when the parameter does not mention it.
    if (parameter.contains(QStringLiteral("optional")))
        optional = ZuvorodaJSON::boolean(parameter.value(QStringLiteral("optional")));
    // A null or numeric price leaves the member as it was.
    if (const QJsonValue value = parameter.value(QStringLiteral("price")); value.isString())
        price = value.toString();
    if (parameter.contains(QStringLiteral("modified")))
        mModified = ZuvorodaJSON::boolean(parameter.value(QStringLiteral("modified")));
    opIndex = ZuvorodaJSON::integer(operation.value(QStringLiteral("temp_id")));
    delegate = owner;
}

QJsonObject SectionItem::parameterRecord(const QJsonObject& controls) const
{
    return {{QStringLiteral("controls"), controls}, {QStringLiteral("modified"), mModified}};
}

std::optional<QString> SectionItem::controlName(const QJsonObject& controls, const QString& key)
{
    const QJsonValue name = controls.value(key);
    // An empty string still counts as a name.
    if (!name.isString())
        return std::nullopt;
    return name.toString();
}
