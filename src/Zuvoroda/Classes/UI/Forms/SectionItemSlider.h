// SectionItemSlider, a row whose slider sets a number between the
// parameter's minimum and maximum, or a questionnaire's share of 0 to 1.
#pragma once

#include "Zuvoroda/Classes/UI/Forms/SectionItem.h"

#include <QPointer>

class QLabel;
class QSlider;

class SectionItemSlider : public SectionItem {
public:
    /// A questionnaire slider: 0.5 of 0 to 1, shown as a percentage.
    SectionItemSlider(const QString& caption, int forParameter);
    /// A slider parameter of a scripted operation.
    SectionItemSlider(const QJsonObject& parameter, const QJsonObject& operation, SectionItemDelegate* owner);

    int forParameter = 0;
    /// The operation key the row edits; empty without one.
    QString opField;
    QJsonObject controls;
    float minimum = 0;
    float maximum = 0;
    bool percent = false;
    QPointer<QLabel> percentLabel;
    QPointer<QSlider> slider;

    /// Read from the slider first while it is on show.
    float value();
    /// Moves the slider on show to the value.
    void setValue(float value);
    /// Without a range (the maximum equal to the minimum) the value cannot
    /// be placed on a track: the slider is shown disabled and sends nothing.
    bool hasRange() const { return maximum != minimum; }
    /// "50%" of a percentage, else the value with two decimals.
    QString valueText();

    uiTableViewCell* fillCell(uiTableView& table) override;
    void contributeToParams(std::vector<float>& params) override;
    std::optional<QJsonObject> toOpField() override;

    void sliderAction();
    /// The end of a drag sends the value, when the row has an op field.
    void sliderActionDone();

private:
    float mValue = 0.5f;
};
