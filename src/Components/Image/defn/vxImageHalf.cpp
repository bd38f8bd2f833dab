#include "Components/Image/defn/vxImageHalf.h"

#include <bit>
#include <cmath>

namespace vxImage {

std::uint16_t half::fromFloat(float value)
{
    const std::uint32_t x = std::bit_cast<std::uint32_t>(value);
    const std::uint32_t sign = (x >> 16) & 0x8000u;
    const std::uint32_t magnitude = x & 0x7fffffffu;

    if (magnitude > 0x7f800000u)  // NaN: keep the top of the payload, and a quiet bit so it stays NaN
        return static_cast<std::uint16_t>(sign | 0x7e00u | ((magnitude >> 13) & 0x3ffu));
    if (magnitude >= 0x47800000u)  // 2^16 and above, infinity included
        return static_cast<std::uint16_t>(sign | 0x7c00u);

    const std::uint32_t exponent = magnitude >> 23;
    if (exponent < 113) {
        // Below the smallest normal half, 2^-14: a subnormal in units of
        // 2^-24, or zero below half a unit.
        if (exponent < 102)
            return static_cast<std::uint16_t>(sign);
        const std::uint32_t mantissa = (magnitude & 0x7fffffu) | 0x800000u;
        const int shift = 126 - static_cast<int>(exponent);
        std::uint32_t h = mantissa >> shift;
        const std::uint32_t rest = mantissa & ((1u << shift) - 1);
        const std::uint32_t halfway = 1u << (shift - 1);
        if (rest > halfway || (rest == halfway && (h & 1)))
            ++h;  // may carry into the smallest normal, which is the right encoding
        return static_cast<std::uint16_t>(sign | h);
    }

    // Rebias the exponent from 127 to 15 and round the mantissa's low 13
    // bits away; a carry may reach infinity, which is right for 65,520 and up.
    std::uint32_t h = (magnitude - (112u << 23)) >> 13;
    const std::uint32_t rest = magnitude & 0x1fffu;
    if (rest > 0x1000u || (rest == 0x1000u && (h & 1)))
        ++h;
    return static_cast<std::uint16_t>(sign | h);
}

float half::toFloat(std::uint16_t bits)
{
    const std::uint32_t sign = static_cast<std::uint32_t>(bits & 0x8000u) << 16;
    const std::uint32_t exponent = (bits >> 10) & 0x1fu;
    const std::uint32_t mantissa = bits & 0x3ffu;
    if (exponent == 0) {
        const float magnitude = std::ldexp(static_cast<float>(mantissa), -24);
        return sign ? -magnitude : magnitude;
    }
    if (exponent == 31)
        return std::bit_cast<float>(sign | 0x7f800000u | (mantissa << 13));
    return std::bit_cast<float>(sign | ((exponent + 112) << 23) | (mantissa << 13));
}

}  // namespace vxImage
