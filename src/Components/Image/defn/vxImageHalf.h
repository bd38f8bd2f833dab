// vxImage::half, the 16-bit IEEE float of half-float images.
#pragma once

#include <cstdint>

namespace vxImage {

/// A binary16 value: 1 sign bit, 5 exponent bits, 10 mantissa bits. Like a
/// built-in float it is left undefined by default construction, so that
/// large pixel arrays are not written twice.
class half {
public:
    half() = default;
    /// Rounds to the nearest half, ties to even; beyond the largest finite
    /// half becomes infinity, NaN stays NaN.
    half(float value) : mBits(fromFloat(value)) {}

    /// Exact: every half is a float.
    operator float() const { return toFloat(mBits); }

    std::uint16_t bits() const { return mBits; }
    static half fromBits(std::uint16_t bits)
    {
        half h;
        h.mBits = bits;
        return h;
    }

private:
    static std::uint16_t fromFloat(float value);
    static float toFloat(std::uint16_t bits);

    std::uint16_t mBits;
};

}  // namespace vxImage
