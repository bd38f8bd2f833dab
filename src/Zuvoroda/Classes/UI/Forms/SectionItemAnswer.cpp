/*
 * Shows one answer as a table row and treats the rows of its section as a radio group. The checked
 * flags are the group's only state: check() moves the mark, validate() looks for one anywhere in
 * the group, and contributeToParams() adds the score of a checked row to the shared vector.
 */
#include "Zuvoroda/Classes/UI/Forms/SectionItemAnswer.h"

#include "Components/Qt/Utilities/uiPlainText.h"
#include "Components/Qt/Utilities/uiTableView.h"
#include "Components/Qt/Utilities/uiViewTag.h"
#include "Zuvoroda/Classes/UI/Forms/Section.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemCells.h"

#include <QBoxLayout>
#include <QLabel>

namespace {

constexpr int numberTag = 2;

// Inserting the number first moves the controls layout from index 1 to 2, so formCellControls()
// must not be used on this cell.
uiTableViewCell* makeAnswerCell()
{
    uiTableViewCell* cell = makeFormCell(QStringLiteral("answerCell"));
    QLabel* number = uiPlainLabel(cell->contentView());
    number->setMinimumWidth(30);
    uiSetTag(number, numberTag);
    // The number stands before the caption.
    static_cast<QBoxLayout*>(cell->contentView()->layout())->insertWidget(0, number);
    return cell;
}

}  // namespace

SectionItemAnswer::SectionItemAnswer(const QString& caption, Section* group, const RoduRevScore& answerScore,
                                     const QString& number)
    : num(number), score(answerScore), section(group)
{
    label = caption;
}

uiTableViewCell* SectionItemAnswer::fillCell(uiTableView& table)
{
    uiTableViewCell* cell = table.dequeueReusableCellWithIdentifier(QStringLiteral("answerCell"), makeAnswerCell);
    uiViewWithTag<QLabel>(cell, numberTag)->setText(num);
    uiViewWithTag<QLabel>(cell, captionTag)->setText(label);
    // Both states are set because a reused cell may carry another row's checkmark.
    cell->setAccessoryType(checked ? uiTableViewCellAccessoryType::Checkmark : uiTableViewCellAccessoryType::None);
    cell->setSelectionStyle(uiTableViewCellSelectionStyle::Blue);
    mCell = cell;
    return cell;
}

void SectionItemAnswer::check()
{
    if (section)
        for (const auto& item : section->items())
            if (auto* answer = dynamic_cast<SectionItemAnswer*>(item.get()))
                answer->checked = false;
    // Comes after the loop, which clears this row too. The checkmark appears when fillCell() next
    // runs.
    checked = true;
}

QWidget* SectionItemAnswer::validate()
{
    if (section)
        for (const auto& item : section->items())
            if (auto* answer = dynamic_cast<SectionItemAnswer*>(item.get()); answer && answer->checked)
                return nullptr;
    return showValidationAlert(mCell, QStringLiteral("Please give an answer"));
}

void SectionItemAnswer::contributeToParams(std::vector<float>& params)
{
    if (!checked)
        return;
    // Index 10 is the highest used. Growing keeps existing values and fills the new ones with 0.
    if (params.size() < 11)
        params.resize(11, 0);
    params[10] += score.glitter;
    params[9] += score.love;
    params[8] += score.reason;
    params[7] += score.classicism;
    // Two checked answers with 2 geek points each add 4/22, about 0.18.
    params[6] += score.geekscore;
}
