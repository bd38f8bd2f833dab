/*
 * A table row with one text field, or two for a height, whose typed number ends up as a fraction
 * in a parameter list. The item keeps no copy of the text: fillCell() finds the fields in the cell
 * by tag, and validate() and contributeToParams() read those same fields. So fillCell() has to run
 * before either of them can see a number. The unit system is asked for anew in each of these
 * steps.
 */
#include "Zuvoroda/Classes/UI/Forms/SectionItemInput.h"

#include "Components/Qt/Utilities/uiTableView.h"
#include "Components/Qt/Utilities/uiViewTag.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemCells.h"
#include "Zuvoroda/Client/Constants.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

constexpr int mainFieldTag = 2;
constexpr int secondFieldTag = 3;

QLineEdit* addField(uiTableViewCell& cell, int tag)
{
    auto* field = new QLineEdit(cell.contentView());
    uiSetTag(field, tag);
    formCellControls(cell)->addWidget(field);
    return field;
}

uiTableViewCell* makeInputCell()
{
    uiTableViewCell* cell = makeFormCell(QStringLiteral("inputCell"));
    addField(*cell, mainFieldTag);
    return cell;
}

/// The feet (tag 3) before the inches or centimetres (tag 2).
uiTableViewCell* makeHeightCell()
{
    uiTableViewCell* cell = makeFormCell(QStringLiteral("heightCell"));
    addField(*cell, secondFieldTag);
    addField(*cell, mainFieldTag);
    return cell;
}

/// A missing field or text counts as 0.
double number(const QLineEdit* field)
{
    return field ? field->text().toDouble() : 0;
}

}  // namespace

SectionItemInput::SectionItemInput(const QString& caption, int type, float inputRatio, const QString& placeholder,
                                   int position)
    : ratio(inputRatio), placeHolder(placeholder), inputType(type), forParameter(position)
{
    label = caption;
    mModified = true;
}

uiTableViewCell* SectionItemInput::fillCell(uiTableView& table)
{
    // A height cell has one field more, so it is reused under an identifier of its own and is not
    // mixed with the single-field cells.
    const bool height = inputType == Height;
    uiTableViewCell* cell = height
                                ? table.dequeueReusableCellWithIdentifier(QStringLiteral("heightCell"), makeHeightCell)
                                : table.dequeueReusableCellWithIdentifier(QStringLiteral("inputCell"), makeInputCell);
    uiViewWithTag<QLabel>(cell, captionTag)->setText(label);
    auto* field = uiViewWithTag<QLineEdit>(cell, mainFieldTag);
    // A cell put back by another row still holds that row's numbers.
    if (field != mainField) {
        field->clear();
        if (height)
            uiViewWithTag<QLineEdit>(cell, secondFieldTag)->clear();
    }
    mainField = field;
    secondField = height ? uiViewWithTag<QLineEdit>(cell, secondFieldTag) : nullptr;
    const bool metric = Constants::isMetricSystem();
    if (inputType == Weight)
        mainField->setPlaceholderText(metric ? QStringLiteral("kg") : QStringLiteral("pounds"));
    else if (height)
        mainField->setPlaceholderText(metric ? QStringLiteral("cm") : QStringLiteral("inches"));
    else
        mainField->setPlaceholderText(placeHolder);
    // The feet field stays in a metric cell but is hidden and disabled, and is brought back here
    // if the cell is filled again in imperial units.
    if (secondField) {
        secondField->setPlaceholderText(QStringLiteral("feet"));
        secondField->setVisible(!metric);
        secondField->setEnabled(!metric);
    }
    cell->setSelectionStyle(uiTableViewCellSelectionStyle::None);
    return cell;
}

bool SectionItemInput::validateNumber(const QLineEdit* field)
{
    bool whole = false;
    // An empty text, "1.5" and "70 kg" all leave `whole` false, and so does a missing field.
    if (field)
        field->text().toLongLong(&whole);
    return whole;
}

QWidget* SectionItemInput::validate()
{
    QList<QLineEdit*> checked;
    if (inputType == Height && !Constants::isMetricSystem())
        checked << secondField;
    checked << mainField;
    // Stops at the first field that fails, so one alert is shown at a time; null means that all
    // passed.
    for (QLineEdit* field : checked)
        if (!validateNumber(field)) {
            QWidget* alert = showValidationAlert(field, QStringLiteral("Please input a valid natural number"));
            if (field)
                field->setFocus();
            return alert;
        }
    return nullptr;
}

void SectionItemInput::contributeToParams(std::vector<float>& params)
{
    double x = number(mainField);
    // The main field holds either unit, so its number is passed once for each; the same goes for
    // centimetres and inches below.
    if (inputType == Weight)
        x = Constants::getWeightInKg(x, x);
    else if (inputType == Height)
        x = Constants::getHeightInCm(number(secondField), x, x);
    if (forParameter < 1)
        return;
    // Rows may contribute in any order, so the list grows as needed: position 3 on an empty list
    // makes three zeros and then sets index 2.
    if (params.size() < std::size_t(forParameter))
        params.resize(std::size_t(forParameter), 0);
    // With a ratio of 200, 150 gives 0.75, and 250 gives 1.25, which is cut to 1.
    params[std::size_t(forParameter - 1)] = std::min(float(x / ratio), 1.0f);
}
