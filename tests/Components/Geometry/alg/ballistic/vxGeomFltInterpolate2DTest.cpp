/*
 * Feeds a polyline point by point to a walker and checks the positions it hands out, by a fixed
 * step or, without a step, at the given points themselves. The first call hands out the starting
 * point; later ones advance until the segment is used up and the walker returns false, after which
 * a new point lets it go on. The constructor's flag decides what becomes of the distance left
 * before a corner: true carries the step around it, false heads straight from the last position to
 * the new point.
 */
#include "Components/Geometry/alg/ballistic/vxGeomFltInterpolate2D.h"

#include <gtest/gtest.h>

namespace {

using vxLinear::Point2Flt;
using vxLinear::Vector2Flt;

void expectPoint(const Point2Flt& p, float x, float y)
{
    EXPECT_NEAR(p.mX, x, 1e-5);
    EXPECT_NEAR(p.mY, y, 1e-5);
}

// A single point makes no segment, so there is neither a step nor a direction, yet current already
// gives that point.
TEST(vxGeomFltInterpolate2D, OnePointHandsOutNothing)
{
    vxGeom::FltInterpolate2D walker(true);
    walker.add_point(Point2Flt(3, 4));
    Point2Flt p;
    Vector2Flt v;
    EXPECT_FALSE(walker.interpolate(1.0f, p, nullptr));
    EXPECT_FALSE(walker.interpolate(p, nullptr));
    EXPECT_FALSE(walker.dir(v));
    walker.current(p);
    EXPECT_EQ(p, Point2Flt(3, 4));
}

TEST(vxGeomFltInterpolate2D, NonContinuousCutsStraightToTheNewPoint)
{
    vxGeom::FltInterpolate2D walker(false);
    walker.add_point(Point2Flt(0, 0));
    walker.add_point(Point2Flt(10, 0));
    Point2Flt p;
    // An impossible value, so the 0 expected below must have been written by the call.
    float t = -1;
    ASSERT_TRUE(walker.interpolate(4.0f, p, &t));
    expectPoint(p, 0, 0);
    EXPECT_EQ(t, 0.0f);
    ASSERT_TRUE(walker.interpolate(4.0f, p, &t));
    expectPoint(p, 4, 0);
    EXPECT_NEAR(t, 0.4f, 1e-6);
    ASSERT_TRUE(walker.interpolate(4.0f, p, &t));
    expectPoint(p, 8, 0);
    EXPECT_NEAR(t, 0.8f, 1e-6);
    // The position is 8 and a step of 4 would reach 12, past the end at 10. The walker stays at 8.
    EXPECT_FALSE(walker.interpolate(4.0f, p, &t));

    // The new segment starts at (8, 0), not at the corner (10, 0), so a step of 4 goes straight up
    // to (8, 4).
    walker.add_point(Point2Flt(8, 10));
    ASSERT_TRUE(walker.interpolate(4.0f, p, &t));
    expectPoint(p, 8, 4);
}

TEST(vxGeomFltInterpolate2D, ContinuousKeepsStepsAlongThePolyline)
{
    vxGeom::FltInterpolate2D walker(true);
    walker.add_point(Point2Flt(0, 0));
    walker.add_point(Point2Flt(10, 0));
    Point2Flt p;
    float t;
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(walker.interpolate(4.0f, p, &t));
    expectPoint(p, 8, 0);
    EXPECT_FALSE(walker.interpolate(4.0f, p, &t));

    walker.add_point(Point2Flt(10, 10));
    // Two of the step's 4 units finish the old segment and the other 2 go up the new one, giving
    // (10, 2) and t = 2 / 10.
    ASSERT_TRUE(walker.interpolate(4.0f, p, &t));
    expectPoint(p, 10, 2);
    EXPECT_NEAR(t, 0.2f, 1e-6);
    Vector2Flt v;
    ASSERT_TRUE(walker.dir(v));
    EXPECT_EQ(v, Vector2Flt(0, 1));
}

TEST(vxGeomFltInterpolate2D, CarryLongerThanTheStepLandsOnTheCorner)
{
    vxGeom::FltInterpolate2D walker(true);
    walker.add_point(Point2Flt(0, 0));
    walker.add_point(Point2Flt(10, 0));
    Point2Flt p;
    ASSERT_TRUE(walker.interpolate(1.0f, p, nullptr));  // the first point
    // Added while 10 units of the old segment are still ahead. The next step of 1 lands on the
    // corner, not on (1, 0), so a caller who wants the points between must walk until false before
    // adding.
    walker.add_point(Point2Flt(10, 10));
    float t;
    ASSERT_TRUE(walker.interpolate(1.0f, p, &t));
    expectPoint(p, 10, 0);
    EXPECT_NEAR(t, 0.0f, 1e-6);
}

TEST(vxGeomFltInterpolate2D, NonPositiveStepHandsOutNothing)
{
    vxGeom::FltInterpolate2D walker(true);
    walker.add_point(Point2Flt(0, 0));
    walker.add_point(Point2Flt(10, 0));
    Point2Flt p;
    ASSERT_TRUE(walker.interpolate(1.0f, p, nullptr));
    EXPECT_FALSE(walker.interpolate(0.0f, p, nullptr));
    EXPECT_FALSE(walker.interpolate(-1.0f, p, nullptr));
    // The refused steps must not have moved the walker, so this one ends at 1.
    ASSERT_TRUE(walker.interpolate(1.0f, p, nullptr));
    expectPoint(p, 1, 0);
}

TEST(vxGeomFltInterpolate2D, StepFreeDrainSkipsRepeatedPoints)
{
    vxGeom::FltInterpolate2D walker(true);
    walker.add_point(Point2Flt(0, 0));
    walker.add_point(Point2Flt(5, 0));
    Point2Flt p;
    float t;
    ASSERT_TRUE(walker.interpolate(p, &t));
    expectPoint(p, 0, 0);
    EXPECT_EQ(t, 0.0f);
    ASSERT_TRUE(walker.interpolate(p, &t));
    expectPoint(p, 5, 0);
    EXPECT_EQ(t, 1.0f);
    EXPECT_FALSE(walker.interpolate(p, &t));

    // Repeating the last point makes a segment of no length, which has no direction and nothing to
    // hand out. The next distinct point must put both right.
    walker.add_point(Point2Flt(5, 0));
    EXPECT_FALSE(walker.interpolate(p, &t));
    Vector2Flt v;
    EXPECT_FALSE(walker.dir(v));
    walker.add_point(Point2Flt(5, 3));
    EXPECT_TRUE(walker.dir(v));
    ASSERT_TRUE(walker.interpolate(p, &t));
    expectPoint(p, 5, 3);
}

TEST(vxGeomFltInterpolate2D, CloneWalksOnIdentically)
{
    vxGeom::FltInterpolate2D walker(false);
    walker.add_point(Point2Flt(0, 0));
    walker.add_point(Point2Flt(10, 0));
    Point2Flt p, q;
    walker.interpolate(3.0f, p, nullptr);
    // The second step reaches (3, 0), so the clone is taken in the middle of a segment.
    walker.interpolate(3.0f, p, nullptr);
    vx::Reference<vxGeom::Interpolate2D> copy = walker.clone();
    walker.add_point(Point2Flt(3, 9));
    copy->add_point(Point2Flt(3, 9));
    // Steps of 2 on a segment 9 long give heights 2, 4, 6 and 8. If the two shared their position,
    // the copy would be one step ahead of the walker.
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(walker.interpolate(2.0f, p, nullptr), copy->interpolate(2.0f, q, nullptr));
        EXPECT_EQ(p, q);
    }
}

}  // namespace
