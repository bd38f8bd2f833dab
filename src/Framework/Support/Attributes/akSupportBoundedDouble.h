// akSupport::BoundedDouble, a number with the range it is meant to lie in.
#pragma once

#include "Components/Base/Linear/vxLinearRange.h"

namespace akSupport {

/// What a slider drives: it shows the value as a fraction of the range. The
/// value is never clamped to the range, and a minimum above the maximum (the
/// default) marks a range that was never set.
class BoundedDouble {
public:
    BoundedDouble() = default;
    BoundedDouble(double value, double minimum, double maximum) : mValue(value), mMin(minimum), mMax(maximum) {}
    BoundedDouble(double value, const vxLinear::Range1d& range) : mValue(value), mMin(range.mMin), mMax(range.mMax) {}

    double value() const { return mValue; }
    double minValue() const { return mMin; }
    double maxValue() const { return mMax; }
    vxLinear::Range1d range() const { return {mMin, mMax}; }

    void setValue(double value) { mValue = value; }

    /// Unguarded: outside the range it leaves [0, 1], and an empty range
    /// divides by zero as IEEE arithmetic does.
    double fractionalValue() const { return fractionalValue(mValue); }
    /// The fraction of any number within this range.
    double fractionalValue(double x) const { return (x - mMin) / (mMax - mMin); }

private:
    double mValue = 0;
    double mMin = 1;
    double mMax = 0;
};

}  // namespace akSupport
