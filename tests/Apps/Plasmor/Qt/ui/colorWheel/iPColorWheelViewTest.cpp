/*
 * Sends mouse events to the colour wheel and its sliders, then checks the hue, saturation and
 * lightness shown and the colours the client receives. A test first gives the client a colour and
 * has the picker read it. The press then decides whether the ring or the diamond is edited, moves
 * follow that choice, and the release commits one colour to the client. Points are measured from
 * the ring's centre: the ring is touched at a radius of 110, and the diamond's corners lie 72
 * away.
 */
#include "Apps/Plasmor/Qt/ui/colorWheel/iPColorWheelView.h"

#include "Apps/Plasmor/Qt/ui/colorWheel/iPColorConversions.h"
#include "Apps/Plasmor/Qt/ui/colorWheel/iPColorSliderSet.h"
#include "Apps/Plasmor/Qt/ui/colorWheel/iPRGBView.h"
#include "Apps/Plasmor/Qt/ui/slider/iPSlider.h"
#include "iPColorPickerTestSupport.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

// The wheel inside the picker, whose client holds the colour.
struct iPColorWheelViewTest : testing::Test {
    iPColorWheelViewTest() { picker.setDelegate(&client); }
    void showClientColour(const QColor& colour)
    {
        client.current = colour;
        // Only refreshes what is shown; client.selected stays as it was, so tests can count
        // commits.
        picker.updateCurrentColor();
    }
    // A point of the wheel given relative to the ring's centre, y up.
    static QPointF at(qreal x, qreal y)
    {
        const QPointF centre = iPColorWheelView::ringRect.center();
        // Qt's y grows downwards, so the upward y is subtracted.
        return {centre.x() + x, centre.y() - y};
    }
    void touch(std::initializer_list<QPointF> path)
    {
        // The path needs at least one point: the release repeats the last one, which may also be
        // the first.
        auto point = path.begin();
        iPSendMouse(&wheel, QEvent::MouseButtonPress, *point);
        for (++point; point != path.end(); ++point)
            iPSendMouse(&wheel, QEvent::MouseMove, *point);
        iPSendMouse(&wheel, QEvent::MouseButtonRelease, path.end()[-1]);
    }
    QColor committed() const { return client.selected.empty() ? QColor() : client.selected.back(); }
    static QColor hsl(float h, float s, float l)
    {
        float r = 0, g = 0, b = 0;
        // Hue is in degrees, saturation and lightness in percent; the channels come back through
        // the last three arguments.
        getRGBFromHSL(h, s, l, r, g, b);
        return QColor::fromRgbF(r, g, b);
    }
    QString label(iPColorSliderSet* set, int i) const { return set->label(i)->text(); }

    iPPickerUser user;
    iPRecordingClient client;
    iPColorSelectorViewController picker;
    // Refers to the picker's own view, so picker must be declared first; client precedes picker
    // and so outlives it as its delegate.
    iPColorWheelView& wheel = *picker.colorWheelView();
};

TEST_F(iPColorWheelViewTest, ShowsTheClientsColourInBothModels)
{
    showClientColour(QColor::fromRgbF(1, 0.5f, 0));
    // QColor keeps 16 bits a channel, so 0.5 reads back as 32768 / 65535; the exact comparisons
    // need this rounded value.
    const float half = QColor::fromRgbF(1, 0.5f, 0).greenF();
    EXPECT_EQ(wheel.rgbColorView()->green(), half);
    EXPECT_EQ(wheel.rgbColorView()->greenN(), half);
    EXPECT_EQ(picker.rgbSlidersView()->slider(1)->value(), half);
    EXPECT_EQ(label(picker.rgbSlidersView(), 0), "255");
    // About 127.502 of 255: the label drops the fraction instead of rounding up to 128.
    EXPECT_EQ(label(picker.rgbSlidersView(), 1), "127");
    EXPECT_EQ(label(picker.rgbSlidersView(), 2), "0");
    EXPECT_NEAR(wheel.hue(), 30, 1e-2);
    EXPECT_EQ(label(picker.hsbSlidersView(), 0), "30");
    EXPECT_EQ(label(picker.hsbSlidersView(), 1), "100");
    EXPECT_EQ(label(picker.hsbSlidersView(), 2), "50");
    EXPECT_NEAR(picker.hsbSlidersView()->slider(0)->value(), 30.0 / 360, 1e-5);
    EXPECT_TRUE(iPNearColour(picker.hsbSlidersView()->slider(1)->gradientStops().back().second, hsl(30, 100, 50)));
}

TEST_F(iPColorWheelViewTest, ATouchOnTheRingChangesOnlyTheHueWhereverItGoes)
{
    showClientColour(QColor::fromRgbF(0.2f, 0.6f, 0.2f));  // hue 120, saturation 50, lightness 40
    touch({at(110, 0), at(0, 10)});                        // begins on the ring, ends in the diamond
    // The end point is straight up, at 90 degrees, which the ring maps to hue 47, not 90.
    EXPECT_FLOAT_EQ(wheel.hue(), 47);
    EXPECT_NEAR(wheel.saturation(), 50, 1e-3);
    EXPECT_NEAR(wheel.luminance(), 40, 1e-3);
    ASSERT_EQ(client.selected.size(), 1u);
    EXPECT_TRUE(iPNearColour(committed(), hsl(47, 50, 40)));
    EXPECT_EQ(committed().alphaF(), 1);
    // The marker keeps the ring's radius of 110 although the finger ended 10 from the centre.
    const QPointF marker = wheel.hueIndicatorCentre();
    EXPECT_NEAR(marker.x(), at(0, 110).x(), 1e-3);
    EXPECT_NEAR(marker.y(), at(0, 110).y(), 1e-3);
    EXPECT_NEAR(wheel.rgbColorView()->green(), 0.6f, 1e-4) << "the committed half waits for the next refresh";
}

TEST_F(iPColorWheelViewTest, ATouchInTheDiamondPicksSaturationAndLightness)
{
    showClientColour(QColor::fromRgbF(1, 0, 0));
    touch({at(0, 0)});
    EXPECT_EQ(wheel.saturation(), 50);
    EXPECT_EQ(wheel.luminance(), 50);
    touch({at(-36, 36), at(100, 5)});  // leaves near the right corner: snaps to it
    EXPECT_EQ(wheel.saturation(), 100);
    EXPECT_EQ(wheel.luminance(), 50);
    touch({at(0, 0), at(100, 100)});  // leaves between corners: slides onto the edge
    EXPECT_EQ(wheel.saturation(), 100);
    // The point slides to (36, 36), half way up to the top corner, so lightness is 50 + 25.
    EXPECT_EQ(wheel.luminance(), 75);
    EXPECT_EQ(wheel.hue(), 0);
    EXPECT_TRUE(iPNearColour(committed(), hsl(0, 100, 75)));
    EXPECT_EQ(client.selected.size(), 3u);
}

TEST_F(iPColorWheelViewTest, PointsOutsideTheDiamondMoveOntoItsEdge)
{
    // The diamond is |x| + |y| <= 72. (30, 50) sums to 80 and is scaled by 72 / 80 to (27, 45);
    // (100, 5) would scale to about (68.6, 3.4) but snaps to the nearby corner.
    const struct {
        float x, y, toX, toY;
    } cases[] = {
        {100, 5, 72, 0},    {5, -100, 0, -72}, {-90, 10, -72, 0},
        {100, 100, 36, 36}, {30, 50, 27, 45},  {-60, -60, -36, -36},
    };
    for (const auto& c : cases) {
        float x = c.x, y = c.y;
        wheel.correctXYOutsideOfDiamond(x, y);
        EXPECT_NEAR(x, c.toX, 1e-4) << c.x << ", " << c.y;
        EXPECT_NEAR(y, c.toY, 1e-4) << c.x << ", " << c.y;
    }
}

TEST_F(iPColorWheelViewTest, ATouchOutsideTheRingAndTheDiamondDoesNothing)
{
    showClientColour(QColor::fromRgbF(1, 0, 0));
    // Reaching the ring later does not help: the press was outside both areas.
    touch({at(-145, 160), at(110, 0)});
    touch({at(0, 80), at(110, 0)});  // between the diamond and the ring
    EXPECT_EQ(wheel.hue(), 0);
    EXPECT_TRUE(client.selected.empty());
}

TEST_F(iPColorWheelViewTest, PickingAHueOnBlackGivesThePureHue)
{
    showClientColour(QColor::fromRgbF(0, 0, 0));
    EXPECT_EQ(wheel.saturation(), 50);
    touch({at(-55, 95.26)});  // 120 degrees
    EXPECT_NEAR(wheel.hue(), 60, 1e-2);
    // Black would stay black at any hue, so saturation and lightness move to 100 and 50 as well.
    EXPECT_EQ(wheel.saturation(), 100);
    EXPECT_EQ(wheel.luminance(), 50);
}

TEST_F(iPColorWheelViewTest, SlidersEditTheColourAndCommitOnRelease)
{
    showClientColour(QColor::fromRgbF(1, 0.5f, 0));
    iPSlider* red = picker.rgbSlidersView()->slider(0);
    // Left of the track, so red becomes 0 and leaves (0, 0.5, 0): hue 120, lightness 25.
    iPTap(red, {0, 14});
    EXPECT_NEAR(wheel.hue(), 120, 1e-2);
    EXPECT_NEAR(wheel.luminance(), 25, 1e-2);
    EXPECT_NEAR(picker.hsbSlidersView()->slider(0)->value(), 1.0 / 3, 1e-4);
    ASSERT_EQ(client.selected.size(), 1u);
    EXPECT_EQ(committed().redF(), 0);

    showClientColour(QColor::fromRgbF(1, 0.5f, 0));
    iPSlider* hue = picker.hsbSlidersView()->slider(0);
    iPTap(hue, {static_cast<qreal>(hue->width()), 14});  // the right end: hue 360 is red
    // The hue stays 360 and is not wrapped to 0, though both are red.
    EXPECT_EQ(wheel.hue(), 360);
    EXPECT_TRUE(iPNearColour(committed(), QColor::fromRgbF(1, 0, 0, 1)));
}

}  // namespace
