// SectionItemTextField, a row whose field edits a text of the operation in
// place; the edit is sent when editing ends.
#pragma once

#include "Zuvoroda/Classes/UI/Forms/SectionItem.h"

#include <QPointer>

class QLineEdit;

class SectionItemTextField : public SectionItem {
public:
    /// A text parameter of a scripted operation.
    SectionItemTextField(const QJsonObject& parameter, const QJsonObject& operation, SectionItemDelegate* owner);
    /// The text of a text operation; the builder sets the placeholder.
    SectionItemTextField(const QString& caption, std::int32_t opIndex, const QString& opField,
                         SectionItemDelegate* owner);

    QString placeHolder;
    int inputType = 0;
    /// The operation key the row edits; empty without one.
    QString opField;
    QJsonObject controls;
    /// The typed text; none until the user types.
    std::optional<QString> value;
    /// 0 for no limit.
    int maxlength = 0;
    QPointer<QLineEdit> uiField;

    uiTableViewCell* fillCell(uiTableView& table) override;
    void didSelect(const uiIndexPath& path, uiTableViewController& controller) override;
    /// The text without its line breaks; the starting text (the placeholder)
    /// while none was typed; empty with neither; none without an op field.
    std::optional<QJsonObject> toOpField() override;

    /// Whether replacing `replaced` characters of the field's `length` by
    /// `replacement` keeps within `maxlength`; line breaks do not count.
    bool shouldChangeCharacters(int length, int replaced, const QString& replacement) const;
    void textChanged(const QString& text);
    /// Every end of editing sends the text, changed or not.
    void textDone();

private:
    /// The user typed `value` here: a reused field shows it again, and
    /// nothing typed in another row.
    bool mTyped = false;
    /// While an end of editing takes the focus away: the focus-out it may
    /// cause is the same end.
    bool mEnding = false;
};
