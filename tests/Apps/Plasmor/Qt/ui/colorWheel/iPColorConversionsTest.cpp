/*
 * Checks the colour wheel's conversions between wheel angle and hue, and between HSL and RGB, in
 * both directions against tables of expected values. Angles are in radians and hues in degrees,
 * saturation and lightness run from 0 to 100, and RGB components from 0 to 1. The conversion to
 * HSL remembers the last hue between calls, so the order of calls matters in the test of greys.
 */
#include "Apps/Plasmor/Qt/ui/colorWheel/iPColorConversions.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

constexpr float iPTestPi = std::numbers::pi_v<float>;

TEST(iPColorConversionsTest, HueMapFollowsTheKnotsBothWays)
{
    for (int i = 0; i < 12; ++i) {
        // The product is computed in double and narrowed once, so the expected angle carries a
        // single rounding.
        const float angle = static_cast<float>(i * std::numbers::pi / 6);
        EXPECT_FLOAT_EQ(getHueFromAngle(angle), iPHueKnots[i]) << i;
        EXPECT_FLOAT_EQ(getAngleFromHue(iPHueKnots[i]), angle) << i;
    }
    // Points between knots, and the ends: at 2π and beyond, and below 0, the plain conversion.
    const struct {
        float angle;
        float hue;
    } between[] = {
        {iPTestPi / 4, 28.5f}, {iPTestPi * 13 / 12, 154},       {iPTestPi * 23 / 12, 341.5f},  {iPTestPi / 12, 11.5f},
        {2 * iPTestPi, 360},   {-0.5f, -0.5f / iPTestPi * 180}, {7.0f, 7.0f / iPTestPi * 180},
    };
    // 23π/12 is 345 degrees, past the last knot at 330, so it tests the stretch that closes the
    // circle.
    for (const auto& c : between) {
        EXPECT_NEAR(getHueFromAngle(c.angle), c.hue, 1e-3) << c.angle;
        EXPECT_NEAR(getAngleFromHue(c.hue), c.angle, 1e-5) << c.hue;
    }
}

TEST(iPColorConversionsTest, HSLToRGBAndBack)
{
    const struct {
        float h, s, l, r, g, b;
    } cases[] = {
        {0, 100, 50, 1, 0, 0},   {120, 100, 25, 0, 0.5f, 0}, {360, 100, 50, 1, 0, 0},
        {240, 100, 50, 0, 0, 1}, {60, 100, 75, 1, 1, 0.5f},  {300, 50, 50, 0.75f, 0.25f, 0.75f},
        {180, 100, 50, 0, 1, 1}, {30, 100, 50, 1, 0.5f, 0},  {210, 60, 40, 0.16f, 0.4f, 0.64f},
    };
    for (const auto& c : cases) {
        // Starting values no conversion should give, so an output left unwritten fails the checks.
        float r = -1, g = -1, b = -1;
        getRGBFromHSL(c.h, c.s, c.l, r, g, b);
        EXPECT_NEAR(r, c.r, 1e-5) << c.h;
        EXPECT_NEAR(g, c.g, 1e-5) << c.h;
        EXPECT_NEAR(b, c.b, 1e-5) << c.h;
        float h = -1, s = -1, l = -1;
        // Starts from the table's RGB and not from the result above, so an error in one direction
        // does not hide or cause one in the other.
        getHSLFromRGB(c.r, c.g, c.b, h, s, l);
        // Red has one hue on the way back, so 360 returns as 0.
        EXPECT_NEAR(h, c.h == 360 ? 0 : c.h, 1e-3) << c.h;
        EXPECT_NEAR(s, c.s, 1e-3) << c.h;
        EXPECT_NEAR(l, c.l, 1e-3) << c.h;
    }
    for (const float hue : {0.0f, 100.0f, 359.0f}) {
        float r = 0, g = 0, b = 0;
        getRGBFromHSL(hue, 0, 40, r, g, b);
        EXPECT_FLOAT_EQ(r, 0.4f);
        EXPECT_FLOAT_EQ(g, 0.4f);
        EXPECT_FLOAT_EQ(b, 0.4f);
    }
    // 360 is still accepted, as the table shows, but hues outside 0 to 360 are not wrapped round;
    // 7 + 8 + 9 = 24 shows the outputs untouched.
    for (const float hue : {-10.0f, 361.0f, 400.0f}) {
        float r = 7, g = 8, b = 9;
        getRGBFromHSL(hue, 100, 50, r, g, b);
        EXPECT_EQ(r + g + b, 24.0f) << hue << ": left as they were";
    }
}

TEST(iPColorConversionsTest, GreysKeepTheLastHue)
{
    float h = -1, s = -1, l = -1;
    // Black expects these fixed values, whatever hue an earlier conversion left remembered.
    getHSLFromRGB(0, 0, 0, h, s, l);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(s, 50);
    EXPECT_EQ(l, 0);
    getHSLFromRGB(0, 0, 1, h, s, l);
    EXPECT_FLOAT_EQ(h, 240);
    getHSLFromRGB(0, 0, 0, h, s, l);  // black leaves the remembered hue alone
    getHSLFromRGB(0.5f, 0.5f, 0.5f, h, s, l);
    EXPECT_FLOAT_EQ(h, 240);
    EXPECT_EQ(s, 0);
    EXPECT_FLOAT_EQ(l, 50);
    getHSLFromRGB(1, 0, 0, h, s, l);
    // Red has replaced the remembered 240 by 0, and white, being a grey, takes it.
    getHSLFromRGB(1, 1, 1, h, s, l);
    EXPECT_EQ(h, 0);
    EXPECT_FLOAT_EQ(l, 100);
}

}  // namespace
