// SectionItemInput, a questionnaire row where a whole number is typed: a
// plain number, a body weight or a body height, in the client's units.
#pragma once

#include "Zuvoroda/Classes/UI/Forms/SectionItem.h"

#include <QPointer>

class QLineEdit;

class SectionItemInput : public SectionItem {
public:
    enum InputType { Number = 1, Weight = 2, Height = 3 };

    /// Marked modified at once.
    SectionItemInput(const QString& caption, int inputType, float ratio, const QString& placeHolder, int forParameter);

    /// Maps the typed number onto the parameter's 0..1.
    float ratio = 1;
    QString placeHolder;
    int inputType = Number;
    /// 1-based.
    int forParameter = 0;
    /// The number, the weight, the centimetres or the inches.
    QPointer<QLineEdit> mainField;
    /// The feet of an imperial height.
    QPointer<QLineEdit> secondField;

    uiTableViewCell* fillCell(uiTableView& table) override;
    /// A whole number: no fraction, no other text.
    static bool validateNumber(const QLineEdit* field);
    /// The feet of an imperial height first, then the main field.
    QWidget* validate() override;
    /// The number in kilograms or centimetres over `ratio`, at most 1.
    void contributeToParams(std::vector<float>& params) override;
};
