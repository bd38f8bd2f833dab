// uiFloatSlider, a horizontal slider over a range of floats.
#pragma once

#include <QSlider>

#include <functional>

/// The thumb moves in `steps` equal steps from the minimum to the maximum;
/// a value set is kept exactly until the thumb moves. An empty range holds
/// only its minimum. `QSlider::sliderReleased` ends a drag.
class uiFloatSlider : public QSlider {
public:
    static constexpr int steps = 10000;

    explicit uiFloatSlider(QWidget* parent = nullptr);

    float minimumValue() const { return mMinimum; }
    float maximumValue() const { return mMaximum; }
    void setMinimumValue(float minimum);
    void setMaximumValue(float maximum);
    /// Clamped to the range; sends no signal.
    void setFloatValue(float value);
    float floatValue() const { return mValue; }

    /// Follows the thumb, as the user moves it.
    std::function<void(float)> floatValueChanged;

private:
    float mMinimum = 0;
    float mMaximum = 1;
    float mValue = 0;
};
