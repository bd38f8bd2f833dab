/*
 * Checks the colours, geometry and look of a tinted button. The gradient is computed from the tint
 * alone and is compared as HSV numbers, while the pressed and disabled states are judged by one
 * pixel of the rendered button.
 */
#include "Zuvoroda/Classes/UI/Editors/CrystalButton.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

struct TintCase {
    const char* what;
    QColor tint;
    /// Saturation and brightness of the second and fourth colours.
    float s1, b1, s3, b3;
};

void expectHsv(const QColor& colour, float hue, float saturation, float brightness, float alpha)
{
    EXPECT_NEAR(colour.hsvHueF(), hue, 1e-3);
    EXPECT_NEAR(colour.hsvSaturationF(), saturation, 1e-3);
    EXPECT_NEAR(colour.valueF(), brightness, 1e-3);
    EXPECT_NEAR(colour.alphaF(), alpha, 1e-3);
}

// Saturation may only fall and brightness only rise, each on its own. A tint of 0.9 and 0.1 moves
// by 0.2 in the second colour and by 0.16 in the fourth; one of 0.5 and 0.5 moves by 0.1 and 0.08.
// A value that is already paler or brighter stays put.
TEST(CrystalButton, GradientColoursMoveTheTintTowardPaleAndBrightButNeverAway)
{
    const TintCase cases[] = {
        {"mid tint", QColor::fromHsvF(0.6f, 0.5f, 0.5f), 0.4f, 0.6f, 0.42f, 0.58f},
        {"pale and bright already", QColor::fromHsvF(0.3f, 0.05f, 0.95f), 0.05f, 0.95f, 0.05f, 0.95f},
        {"pale but dark", QColor::fromHsvF(0.1f, 0.05f, 0.5f), 0.05f, 0.6f, 0.05f, 0.58f},
        {"translucent", QColor::fromHsvF(0.6f, 0.9f, 0.1f, 0.5f), 0.7f, 0.3f, 0.74f, 0.26f},
    };
    for (const TintCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto colours = CrystalButton::gradientColors(c.tint);
        const float h = c.tint.hsvHueF(), a = c.tint.alphaF();
        // White still has to report the tint's hue, so it must be built from HSV: a white made
        // from RGB reports a hue of -1.
        expectHsv(colours[0], h, 0, 1, a);
        expectHsv(colours[1], h, c.s1, c.b1, a);
        EXPECT_EQ(colours[2], c.tint);
        expectHsv(colours[3], h, c.s3, c.b3, a);
    }
}

TEST(CrystalButton, BodyKeepsItsInsetAsTheButtonResizesAndFollowsTheTint)
{
    CrystalButton button;
    EXPECT_EQ(button.tintColor(), QColor::fromRgbF(0, 0, 1));
    for (const QSize size : {QSize(140, 44), QSize(60, 30), QSize(300, 80)}) {
        button.resize(size);
        // The margins are 4 at the left and right, 2 above and 5 below: a button of 140 by 44 has
        // a body of 132 by 37.
        EXPECT_EQ(button.bodyFrame(), QRect(4, 2, size.width() - 8, size.height() - 7));
    }
    const QColor red = QColor::fromRgbF(0.89, 0, 0.05);
    button.setTintColor(red);
    EXPECT_EQ(button.gradientColors()[2], red);
}

TEST(CrystalButton, PressingDarkensTheBodyAndDisablingFadesIt)
{
    CrystalButton button;
    button.resize(140, 44);
    button.setTintColor(QColor::fromRgbF(0.08, 0.2, 0.67));
    // For this size the body spans y 2 to 39, so the point lies inside it and below its middle.
    const QPoint lowerHalf(70, 30);
    // grab() paints the button afresh on each call, so every reading shows the current state
    // without a window.
    const auto brightness = [&] { return button.grab().toImage().pixelColor(lowerHalf).valueF(); };
    const auto alpha = [&] { return button.grab().toImage().pixelColor(lowerHalf).alphaF(); };

    const float released = brightness();
    button.setDown(true);
    EXPECT_LT(brightness(), released - 0.1f);
    button.setDown(false);
    EXPECT_NEAR(brightness(), released, 0.01f);

    const float enabledAlpha = alpha();
    button.setEnabled(false);
    EXPECT_NEAR(button.bodyOpacity(), 0.4, 1e-9);
    EXPECT_LT(alpha(), enabledAlpha - 0.3f);
}

}  // namespace
