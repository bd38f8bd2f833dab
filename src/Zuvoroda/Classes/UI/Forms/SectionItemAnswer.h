// SectionItemAnswer, one answer of a questionnaire's question: one answer
// of its group is checked, and it adds its score to the parameters.
#pragma once

#include "Zuvoroda/Classes/UI/Forms/RoduRevScore.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItem.h"

#include <QPointer>

class Section;

class SectionItemAnswer : public SectionItem {
public:
    /// `group` holds the answers of the question; not owned.
    SectionItemAnswer(const QString& caption, Section* group, const RoduRevScore& score, const QString& num);

    bool checked = false;
    QString num;
    RoduRevScore score;
    Section* section = nullptr;

    uiTableViewCell* fillCell(uiTableView& table) override;
    /// Unchecks the other answers of the group.
    void check();
    /// Fails with an alert while no answer of the group is checked.
    QWidget* validate() override;
    /// A checked answer adds its score to parameters 10, 9, 8, 7 and 6.
    void contributeToParams(std::vector<float>& params) override;

private:
    /// The cell last filled: the alert shows over its window.
    QPointer<uiTableViewCell> mCell;
};
