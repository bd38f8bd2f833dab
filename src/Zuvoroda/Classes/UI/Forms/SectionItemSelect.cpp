/*
 * Reads a select parameter from JSON, shows its label and current pick in a row, and turns the
 * pick into an operation field. didSelect remembers the screen and the row before asking for the
 * list; the list's callback stores the pick, sends it, reloads that one row and forgets both.
 * Value and name are stored before sending, since toOpField builds its result from whatever they
 * hold at that time.
 */
#include "Zuvoroda/Classes/UI/Forms/SectionItemSelect.h"

#include "Components/Qt/Utilities/uiPlainText.h"
#include "Components/Qt/Utilities/uiTableView.h"
#include "Components/Qt/Utilities/uiViewTag.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemCells.h"

#include <QBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLocale>

namespace {

// Must differ from captionTag, as both labels are looked up in the same cell.
constexpr int nameTag = 2;

/// A text or a number as the service may send either, a number in its
/// shortest text (0.1 is "0.1"); none otherwise.
std::optional<QString> scalarText(const QJsonValue& value)
{
    if (value.isString())
        return value.toString();
    // The number 2 and the string "2" end as the same text, so either form of a value can match a
    // choice.
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    return std::nullopt;
}

// fillCell uses the caption and name labels without a null check, so every cell made under this
// identifier must contain both.
uiTableViewCell* makeSelectFieldCell()
{
    uiTableViewCell* cell = makeFormCell(QStringLiteral("selectFieldCell"));
    QLabel* name = uiPlainLabel(cell->contentView());
    name->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    uiSetTag(name, nameTag);
    formCellControls(*cell)->addWidget(name);
    cell->setAccessoryType(uiTableViewCellAccessoryType::DisclosureIndicator);
    return cell;
}

}  // namespace

SectionItemSelect::SectionItemSelect(const QJsonObject& parameter, const QJsonObject& operation,
                                     SectionItemDelegate* owner)
{
    mType = Pushed;
    takeParameter(parameter, operation, QStringLiteral("Select"), owner);
    controls = parameter.value(QStringLiteral("controls")).toObject();
    opField = controls.value(QStringLiteral("value")).toString();
    name = scalarText(parameter.value(QStringLiteral("name")));
    // The default pair is for a parameter without the key; a "choices" array that is present but
    // empty leaves the row with none.
    if (parameter.contains(QStringLiteral("choices"))) {
        // A choice that is not a label and a value is left out.
        for (const QJsonValue& choice : parameter.value(QStringLiteral("choices")).toArray()) {
            const QJsonArray pair = choice.toArray();
            // A position beyond the array's end reads as undefined and gives no text: ["Small", 1]
            // becomes "Small" with "1", while ["Small"] is dropped.
            const std::optional<QString> shown = scalarText(pair.at(0)), stored = scalarText(pair.at(1));
            if (shown && stored)
                choices.emplace_back(*shown, *stored);
        }
    } else {
        choices = {{QStringLiteral("One"), QStringLiteral("1")}, {QStringLiteral("Two"), QStringLiteral("2")}};
    }
    // The controls name the operation's key: with "value" set to "size", an operation holding size
    // 2 gives the value "2".
    if (!opField.isEmpty())
        value = scalarText(operation.value(opField));
}

uiTableViewCell* SectionItemSelect::fillCell(uiTableView& table)
{
    uiTableViewCell* cell =
        table.dequeueReusableCellWithIdentifier(QStringLiteral("selectFieldCell"), makeSelectFieldCell);
    uiViewWithTag<QLabel>(cell, captionTag)->setText(label);
    uiViewWithTag<QLabel>(cell, nameTag)->setText(name.value_or(QString()));
    return cell;
}

void SectionItemSelect::didSelect(const uiIndexPath& path, uiTableViewController& controller)
{
    saved_indexPath = path;
    saved_controller = &controller;
    controller.performSegueWithIdentifier(QStringLiteral("configurableToSelectDetail"), this);
}

void SectionItemSelect::sectionItemSelectDetailViewController(SectionItemSelectDetailViewController& /*list*/,
                                                              const QString& chosenValue, const QString& label)
{
    // The argument `label` hides the row's own caption of that name; the picked label belongs in
    // `name`.
    value = chosenValue;
    name = label;
    mModified = true;
    if (!opField.isEmpty())
        sendModification();
    // The screen may have been destroyed meanwhile, which leaves the QPointer null and skips the
    // reload.
    if (saved_controller && saved_indexPath)
        saved_controller->tableView()->reloadRowsAtIndexPaths({*saved_indexPath}, false);
    saved_controller.clear();
    saved_indexPath.reset();
}

std::optional<QJsonObject> SectionItemSelect::toOpField()
{
    if (opField.isEmpty())
        return std::nullopt;
    // The label goes into the record under "name", the key the constructor reads it from. For
    // field "size", value "2" and name "Two" the result is size "2" plus a one-element
    // "__params__" array; the value is written as text even if it arrived as a number.
    QJsonObject record = parameterRecord(controls);
    if (name)
        record.insert(QStringLiteral("name"), *name);
    QJsonObject dict{{QStringLiteral("__params__"), QJsonArray{record}}};
    if (value)
        dict.insert(opField, *value);
    return dict;
}
