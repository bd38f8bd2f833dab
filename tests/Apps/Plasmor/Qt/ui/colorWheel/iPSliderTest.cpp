/*
 * Checks how the slider turns finger positions into values, which events it sends, and where it
 * places its track, gradient and thumb. The fixture records events as letters in order, so a whole
 * gesture compares with one string. A direct touch gives (x - 14) / 200, held within the range.
 */
#include "Apps/Plasmor/Qt/ui/slider/iPSlider.h"

#include "iPColorPickerTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A track 200 points long from x = 14: the frame grows by the thumb's width.
struct iPSliderTest : testing::Test {
    iPSliderTest()
    {
        slider.setFrameAroundTrack(QRect(0, 0, 200, iPSlider::trackHeight));
        // The event's enum value picks its letter: d for touch down, v for value changed, u for
        // touch-up inside.
        for (auto event : {iPSlider::ControlEvent::TouchDown, iPSlider::ControlEvent::ValueChanged,
                           iPSlider::ControlEvent::TouchUpInside})
            slider.setAction(event, [this, event] { events += "dvu"[static_cast<int>(event)]; });
    }
    void press(qreal x, qreal y = 14) { iPSendMouse(&slider, QEvent::MouseButtonPress, {x, y}); }
    void move(qreal x, qreal y) { iPSendMouse(&slider, QEvent::MouseMove, {x, y}); }

    iPSlider slider;
    std::string events;
};

TEST_F(iPSliderTest, FrameAndTrackLeaveRoomForTheThumb)
{
    // The frame adds 14 points at each side and 2 above and below the 24-point track.
    EXPECT_EQ(slider.geometry(), QRect(-14, -2, 228, 28));
    EXPECT_EQ(slider.trackRectForBounds(QRectF(slider.rect())), QRectF(14, 2, 200, 24));
}

TEST_F(iPSliderTest, APressPutsTheValueUnderTheFingerHeldInRange)
{
    // For example, 64 gives (64 - 14) / 200 = 0.25, while -20 and 300 lie off the track and stop
    // at its ends.
    const struct {
        qreal x;
        float value;
    } cases[] = {{14, 0}, {214, 1}, {114, 0.5f}, {64, 0.25f}, {-20, 0}, {300, 1}};
    for (const auto& c : cases) {
        press(c.x);
        EXPECT_FLOAT_EQ(slider.value(), c.value) << c.x;
    }
    iPSendMouse(&slider, QEvent::MouseButtonRelease, {500, 300});
    EXPECT_EQ(events, "dvdvdvdvdvdvu") << "a release anywhere is a touch-up inside";
}

TEST_F(iPSliderTest, DraggingAwayFromTheTrackSlowsTheSliderDown)
{
    press(114);
    move(134, 20);  // within 12 points: follows the finger
    EXPECT_FLOAT_EQ(slider.value(), 0.6f);
    move(154, 14 + 112);  // k = 1 + 0.00021111111 * 100^2
    // The finger went 20 points along, 0.1 of the track, and that step is divided by k; the 100 is
    // the height beyond the first 12 points.
    EXPECT_NEAR(slider.value(), 0.6f + 0.1f / 3.1111111f, 1e-5);
    const float before = slider.value();
    move(174, 14 + 500);  // k = 20 from 312 points on
    EXPECT_NEAR(slider.value(), before + 0.1f / 20, 1e-5);
    move(64, 14);  // back on the track's line: direct again
    EXPECT_FLOAT_EQ(slider.value(), 0.25f);
    EXPECT_EQ(events, "dvvvvv");
}

TEST_F(iPSliderTest, GradientsReplaceTheirStops)
{
    EXPECT_TRUE(slider.gradientStops().isEmpty());
    slider.setGradientWithColor(Qt::red);
    slider.setGradientWithColor(Qt::blue);
    ASSERT_EQ(slider.gradientStops().size(), 2);
    EXPECT_EQ(slider.gradientStops()[0].second, QColor(Qt::black));
    EXPECT_EQ(slider.gradientStops()[1].second, QColor(Qt::blue));
    // The track's rectangle (14, 2, 200, 24), inset by 5 at the sides and 4 above and below.
    EXPECT_EQ(slider.gradientRect(), QRectF(19, 6, 190, 16));
}

TEST_F(iPSliderTest, SpectrumHasAStopPerHueKnot)
{
    // Each row is a hue in degrees with its red, green and blue: at 78, red is (120 - 78) / 60 =
    // 0.7. The stop's location is the hue / 360.
    const float table[13][4] = {
        {0, 1, 0, 0},           {23, 1, 0.383333f, 0},  {34, 1, 0.566667f, 0},  {47, 1, 0.783333f, 0},
        {60, 1, 1, 0},          {78, 0.7f, 1, 0},       {117, 0.05f, 1, 0},     {191, 0, 0.816667f, 1},
        {208, 0, 0.533333f, 1}, {235, 0, 0.083333f, 1}, {277, 0.616667f, 0, 1}, {323, 1, 0, 0.616667f},
        {360, 1, 0, 0},
    };
    slider.setGradientWithSpectrum();
    ASSERT_EQ(slider.gradientStops().size(), 13);
    for (int i = 0; i < 13; ++i) {
        const auto& [location, colour] = slider.gradientStops()[i];
        EXPECT_FLOAT_EQ(static_cast<float>(location), table[i][0] / 360) << i;
        EXPECT_NEAR(colour.redF(), table[i][1], 1e-4) << i;
        EXPECT_NEAR(colour.greenF(), table[i][2], 1e-4) << i;
        EXPECT_NEAR(colour.blueF(), table[i][3], 1e-4) << i;
    }
}

TEST_F(iPSliderTest, ThumbSpansTheInsetTrackAndStaysLeftOnAnEmptyRange)
{
    const QRectF bounds = slider.rect();
    EXPECT_EQ(slider.thumbRectForBounds(bounds, 0).x(), 4);
    EXPECT_EQ(slider.thumbRectForBounds(bounds, 1).right(), 228 - 4);
    // With equal ends the value's share of the range would be 0 / 0, so the thumb needs a fixed
    // place.
    slider.setRange(0.5f, 0.5f);
    EXPECT_EQ(slider.thumbRectForBounds(bounds, 0.5f).x(), 4);
    press(200);
    EXPECT_EQ(slider.value(), 0.5f);
}

}  // namespace
