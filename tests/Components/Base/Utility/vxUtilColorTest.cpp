/*
 * Checks the conversions between RGB and HSV in both directions and the hash of a colour. Hue is
 * in degrees, while saturation and value run from 0 to 1. RGBtoHSV keeps the last hue between
 * calls and gives it to greys, which have none, so the order of calls matters there.
 */
#include "Components/Base/Utility/vxUtilColor.h"

#include "Components/Base/Root/vxHashFunction.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using vxUtil::Color;
using vxUtil::HSV;

HSV toHSV(float r, float g, float b)
{
    HSV out;
    vxUtil::RGBtoHSV(Color{r, g, b, 1}, &out);
    return out;
}

TEST(vxUtilColor, RGBtoHSVOfThePrimaries)
{
    struct Case {
        float r, g, b;
        float hue, saturation, value;
    };
    // For {0.5, 0.25, 0} the largest channel is 0.5 and the spread is 0.5, so the hue is 60 * 0.25
    // / 0.5 = 30, the saturation 1 and the value 0.5.
    const Case cases[] = {
        {1, 0, 0, 0, 1, 1},   {0, 1, 0, 120, 1, 1}, {0, 0, 1, 240, 1, 1},          {1, 1, 0, 60, 1, 1},
        {0, 1, 1, 180, 1, 1}, {1, 0, 1, 300, 1, 1}, {0.5f, 0.25f, 0, 30, 1, 0.5f}, {1, 0.5f, 0.5f, 0, 0.5f, 1},
    };
    for (const Case& c : cases) {
        const HSV hsv = toHSV(c.r, c.g, c.b);
        EXPECT_NEAR(hsv.hue, c.hue, 1e-4) << c.r << " " << c.g << " " << c.b;
        EXPECT_NEAR(hsv.saturation, c.saturation, 1e-6);
        EXPECT_NEAR(hsv.value, c.value, 1e-6);
    }
}

TEST(vxUtilColor, GreyKeepsThePreviousHue)
{
    // Called only to leave a hue of 240 behind. The next call fills a new HSV, so the 240 it
    // reports must come from the converter.
    toHSV(0, 0, 1);
    const HSV grey = toHSV(0.5f, 0.5f, 0.5f);
    EXPECT_EQ(grey.hue, 240);
    EXPECT_EQ(grey.saturation, 0);
    EXPECT_EQ(grey.value, 0.5f);
    EXPECT_EQ(toHSV(0, 0, 0).saturation, 0);  // black: no division by zero
}

TEST(vxUtilColor, HSVtoRGBRoundTripsAndEdges)
{
    // Steps of 15 degrees cover the inside and the edges of all six 60-degree sectors.
    for (float hue = 0; hue < 360; hue += 15) {
        Color c{0, 0, 0, 0.25f};
        vxUtil::HSVtoRGB(HSV{hue, 0.75f, 0.8f}, c);
        // The conversion writes the three colour channels and leaves alpha as it was.
        EXPECT_EQ(c.alpha, 0.25f);
        const HSV back = toHSV(c.red, c.green, c.blue);
        EXPECT_NEAR(back.hue, hue, 1e-3);
        EXPECT_NEAR(back.saturation, 0.75f, 1e-5);
        EXPECT_NEAR(back.value, 0.8f, 1e-6);
    }

    auto rgb = [](HSV in) {
        Color c;
        vxUtil::HSVtoRGB(in, c);
        return std::vector<float>{c.red, c.green, c.blue};
    };
    // A hue of 360 equals 0, and saturation above 1 is cut to 1. Other hues outside the range are
    // not wrapped but give black, including 1e30, which would not fit an integer sector number.
    EXPECT_EQ(rgb({360, 1, 1}), rgb({0, 1, 1}));
    EXPECT_EQ(rgb({200, 1.5f, 0.5f}), rgb({200, 1, 0.5f}));
    EXPECT_EQ(rgb({100, 0, 0.3f}), (std::vector<float>{0.3f, 0.3f, 0.3f}));
    EXPECT_EQ(rgb({-30, 1, 1}), (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(rgb({400, 1, 1}), (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(rgb({1e30f, 1, 1}), (std::vector<float>{0, 0, 0}));
}

TEST(vxUtilColor, HashTruncatesEachChannel)
{
    vx::Hasher expected;
    // The channels are cut to whole numbers in the order red, green, blue, alpha: 2.9 gives 2, -4
    // gives 0, 7.2 gives 7.
    for (uint32_t word : {2u, 0u, 7u, 1u})
        expected.add(word);
    EXPECT_EQ(vxUtil::hashValue(Color{2.9f, -4, 7.2f, 1}), expected.getHash());
    // NaN hashes like 0. As a float 4294967295 rounds up to 2^32, so both green values lie above
    // the largest 32-bit number and end up as the same word.
    EXPECT_EQ(vxUtil::hashValue(Color{NAN, 1e20f, 0, 0}), vxUtil::hashValue(Color{0, 4294967295.0f, 0, 0}));
}

}  // namespace
