#include "Components/Image/defn/vxImageHalf.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

using vxImage::half;

namespace {

std::uint16_t bitsOf(float value)
{
    return half(value).bits();
}

}  // namespace

TEST(vxImageHalf, KnownEncodings)
{
    struct Case {
        float value;
        std::uint16_t bits;
    };
    const Case cases[] = {
        {1.0f, 0x3c00},
        {-2.0f, 0xc000},
        {0.0f, 0x0000},
        {-0.0f, 0x8000},
        {65504.0f, 0x7bff},    // largest finite
        {65519.996f, 0x7bff},  // below the halfway point to 2^16
        {65520.0f, 0x7c00},    // halfway: ties to even, which is infinity
        {1e9f, 0x7c00},        //
        {-std::numeric_limits<float>::infinity(), 0xfc00},
        {std::ldexp(1.0f, -14), 0x0400},         // smallest normal
        {std::ldexp(1.0f, -24), 0x0001},         // smallest subnormal
        {std::ldexp(1.0f, -25), 0x0000},         // halfway to it: ties to even
        {std::ldexp(1.5f, -25), 0x0001},         //
        {std::ldexp(3.0f, -25), 0x0002},         // 1.5 units: ties to even
        {1.0f + std::ldexp(1.0f, -11), 0x3c00},  // halfway above 1: ties to even
        {1.0f + std::ldexp(3.0f, -11), 0x3c02},  //
        {std::ldexp(1023.5f, -24), 0x0400},      // rounds up from subnormal to normal
    };
    for (const Case& c : cases)
        EXPECT_EQ(bitsOf(c.value), c.bits) << c.value;
    EXPECT_TRUE(std::isnan(float(half(std::numeric_limits<float>::quiet_NaN()))));
    EXPECT_TRUE(std::isnan(float(half::fromBits(0x7c01))));
}

TEST(vxImageHalf, EveryHalfIsAFloatAndBack)
{
    for (std::uint32_t b = 0; b < 0x10000; ++b) {
        const half h = half::fromBits(static_cast<std::uint16_t>(b));
        const float f = h;
        if (std::isnan(f))
            continue;
        ASSERT_EQ(bitsOf(f), b) << std::hex << b;
    }
}

#ifdef __FLT16_MAX__
// The compiler's own binary16 type rounds by the same IEEE rule.
TEST(vxImageHalf, RoundsAsTheCompilersFloat16)
{
    for (std::uint64_t x = 0; x <= 0xffffffffu; x += 4093) {
        const float f = std::bit_cast<float>(static_cast<std::uint32_t>(x));
        if (std::isnan(f))
            continue;
        const _Float16 reference = static_cast<_Float16>(f);
        ASSERT_EQ(bitsOf(f), std::bit_cast<std::uint16_t>(reference)) << std::hex << x;
        ASSERT_EQ(float(half::fromBits(bitsOf(f))), static_cast<float>(reference)) << std::hex << x;
    }
}
#endif
