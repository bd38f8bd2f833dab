/*
 * Maps the whole positions of a QSlider, 0 to `steps`, onto a range of floats, and back when a
 * value or a limit is set.
 */
#include "Zuvoroda/Classes/UI/Forms/uiFloatSlider.h"

#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

uiFloatSlider::uiFloatSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent)
{
    setRange(0, steps);
    connect(this, &QSlider::valueChanged, this, [this](int position) {
        mValue = mMaximum > mMinimum ? mMinimum + (mMaximum - mMinimum) * float(position) / steps : mMinimum;
        if (floatValueChanged)
            floatValueChanged(mValue);
    });
}

void uiFloatSlider::setMinimumValue(float minimum)
{
    mMinimum = minimum;
    setFloatValue(mValue);
}

void uiFloatSlider::setMaximumValue(float maximum)
{
    mMaximum = maximum;
    setFloatValue(mValue);
}

void uiFloatSlider::setFloatValue(float value)
{
    const float span = mMaximum - mMinimum;
    mValue = span > 0 ? std::clamp(value, mMinimum, mMaximum) : mMinimum;
    // Over a range of 0 to 2, 0.5 puts the thumb at 2500; the blocker keeps the constructor's
    // handler from replacing the exact value by that step's.
    const QSignalBlocker quiet(this);
    setValue(span > 0 ? int(std::lround((mValue - mMinimum) / span * steps)) : 0);
}
