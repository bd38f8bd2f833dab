// akSupport::BoundedInt, an integer with the range it is meant to lie in.
#pragma once

#include <cstdint>

namespace akSupport {

/// As BoundedDouble: never clamped; minimum 1 above maximum 0 means unset.
class BoundedInt {
public:
    BoundedInt() = default;
    BoundedInt(int value, int minimum, int maximum) : mValue(value), mMin(minimum), mMax(maximum) {}

    int value() const { return mValue; }
    int minValue() const { return mMin; }
    int maxValue() const { return mMax; }

    void setValue(int value) { mValue = value; }

private:
    std::int32_t mValue = 0;
    std::int32_t mMin = 1;
    std::int32_t mMax = 0;
};

}  // namespace akSupport
