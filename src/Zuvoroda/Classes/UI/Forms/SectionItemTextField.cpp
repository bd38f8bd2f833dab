/*
 * Lets the user edit one text of an operation inside its table row. fillCell binds a reusable cell
 * to the row and routes the field's edits to textChanged, which only stores them, and Return or a
 * loss of focus to textDone, which sends them if the row has an op field. toOpField turns the
 * stored text, or the starting text, into the operation's field. The field's validator asks
 * shouldChangeCharacters, so the length rule is kept in one place.
 */
#include "Zuvoroda/Classes/UI/Forms/SectionItemTextField.h"

#include "Components/Qt/Utilities/uiTableView.h"
#include "Components/Qt/Utilities/uiViewTag.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemCells.h"
#include "Zuvoroda/Designs/ZuvorodaJSON.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QValidator>

#include <utility>

namespace {

constexpr int fieldTag = 2;

// Both characters go, so "a\r\nb" becomes "ab", with no space put in between.
QString withoutLineBreaks(QString text)
{
    return text.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
}

/// Holds the field to its row's `maxlength` as typing and pasting would:
/// a change is refused whole when the text would grow past the limit.
class MaxLengthValidator : public QValidator {
public:
    // The parent must be the QLineEdit being checked, since validate() casts it without a test.
    MaxLengthValidator(const SectionItemTextField& item, QObject* parent) : QValidator(parent), mItem(item) {}
    State validate(QString& input, int& /*position*/) const override
    {
        const auto* field = static_cast<const QLineEdit*>(parent());
        const QString old = field->text();
        // The typed or pasted text: what differs between the old text and
        // the new one once their common ends are set aside.
        qsizetype head = 0;
        while (head < old.size() && head < input.size() && old[head] == input[head])
            ++head;
        qsizetype tail = 0;
        // Counting only what lies past `head` keeps the two ends from overlapping: between "aa"
        // and "aaa" the head is 2 and the tail 0, which leaves "a" as the replacement.
        while (tail < old.size() - head && tail < input.size() - head &&
               old[old.size() - 1 - tail] == input[input.size() - 1 - tail])
            ++tail;
        const int replaced = int(old.size() - head - tail);
        const QString replacement = input.mid(head, input.size() - head - tail);
        return mItem.shouldChangeCharacters(int(old.size()), replaced, replacement) ? Acceptable : Invalid;
    }

private:
    const SectionItemTextField& mItem;
};

uiTableViewCell* makeTextFieldCell()
{
    uiTableViewCell* cell = makeFormCell(QStringLiteral("textFieldCell"));
    auto* field = new QLineEdit(cell->contentView());
    uiSetTag(field, fieldTag);
    formCellControls(*cell)->addWidget(field);
    return cell;
}

}  // namespace

SectionItemTextField::SectionItemTextField(const QJsonObject& parameter, const QJsonObject& operation,
                                           SectionItemDelegate* owner)
{
    takeParameter(parameter, operation, QStringLiteral("Text"), owner);
    controls = parameter.value(QStringLiteral("controls")).toObject();
    opField = controls.value(QStringLiteral("value")).toString();
    if (parameter.contains(QStringLiteral("maxlength")))
        maxlength = ZuvorodaJSON::integer(parameter.value(QStringLiteral("maxlength")));
    // A starting text is taken only if the operation holds a string under the key. It also becomes
    // the placeholder, because fillCell puts `value` into the field only once the user has typed.
    if (!opField.isEmpty())
        if (const QJsonValue current = operation.value(opField); current.isString())
            value = current.toString();
    placeHolder = value.value_or(QString());
}

SectionItemTextField::SectionItemTextField(const QString& caption, std::int32_t index, const QString& field,
                                           SectionItemDelegate* owner)
    : opField(field)
{
    label = caption;
    opIndex = index;
    delegate = owner;
}

uiTableViewCell* SectionItemTextField::fillCell(uiTableView& table)
{
    uiTableViewCell* cell = table.dequeueReusableCellWithIdentifier(QStringLiteral("textFieldCell"), makeTextFieldCell);
    uiViewWithTag<QLabel>(cell, captionTag)->setText(label);
    uiField = uiViewWithTag<QLineEdit>(cell, fieldTag);
    uiField->setPlaceholderText(placeHolder);
    uiField->setText(mTyped ? value.value_or(QString()) : QString());
    // QLineEdit does not delete a validator it is done with, and the one on a reused field still
    // refers to the row it was made for.
    delete uiField->validator();
    uiField->setValidator(new MaxLengthValidator(*this, uiField));
    reconnect(uiField.data(), &QLineEdit::textEdited, this, [this](const QString& text) { textChanged(text); });
    // Return ends the edit itself: taking the focus away sends no focus-out
    // where the window is not the active one (focus following the mouse) or
    // stands in a graphics scene.
    reconnect(uiField.data(), &QLineEdit::returnPressed, this, [this] { textDone(); });
    onEvent(uiField, QEvent::FocusOut, this, [this] { textDone(); });
    cell->setSelectionStyle(uiTableViewCellSelectionStyle::None);
    return cell;
}

void SectionItemTextField::didSelect(const uiIndexPath& path, uiTableViewController& controller)
{
    controller.tableView()->deselectRowAtIndexPath(path, true);
}

// With a `maxlength` of 10 and 9 characters in the field, replacing 2 by "abc" gives 9 - 2 + 3 =
// 10 and passes; "abcd" gives 11 and is refused.
bool SectionItemTextField::shouldChangeCharacters(int length, int replaced, const QString& replacement) const
{
    return maxlength == 0 || length - replaced + withoutLineBreaks(replacement).size() <= maxlength;
}

void SectionItemTextField::textChanged(const QString& text)
{
    value = text;
    mTyped = true;
    mModified = true;
}

void SectionItemTextField::textDone()
{
    // After Return, clearFocus() below can cause a focus-out that calls this method again; the
    // flag makes that inner call return here, so one end of editing sends once.
    if (std::exchange(mEnding, true))
        return;
    if (uiField)
        uiField->clearFocus();
    mEnding = false;
    if (!opField.isEmpty())
        sendModification();
}

std::optional<QJsonObject> SectionItemTextField::toOpField()
{
    if (opField.isEmpty())
        return std::nullopt;
    // With neither a typed nor a starting text the object lacks the key, whereas a text the user
    // has emptied is sent as an empty string.
    if (!value && placeHolder.isEmpty())
        return QJsonObject();
    return QJsonObject{{opField, withoutLineBreaks(value.value_or(placeHolder))}};
}
