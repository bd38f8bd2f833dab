/*
 * Fixes the meaning of one, two and three dimensional ranges and of the small pair type. A range
 * whose minimum exceeds its maximum counts as unbounded, and this reading shapes the other
 * operations: such a range contains everything and absorbs what is included. Gathering points
 * therefore has to begin with set and go on with include. In two and three dimensions the x axis
 * alone decides.
 */
#include "Components/Base/Linear/vxLinearRange.h"
#include "Components/Base/Linear/vxLinearTuple2.h"

#include <gtest/gtest.h>

using namespace vxLinear;

TEST(vxLinearRange1d, UnboundedIsTheWholeLine)
{
    Range1d r;
    r.setUnbounded();
    EXPECT_TRUE(r.isUnbounded());
    // The size of -1 is a marker, not a length, so test isUnbounded before using it.
    EXPECT_EQ(r.size(), -1.0);
    EXPECT_TRUE(r.contains(1e9, 0.0));
    // The whole line plus a point is still the whole line.
    r.include(5.0);
    EXPECT_TRUE(r.isUnbounded());

    r.set(5.0);
    r.include(2.0);
    r.include(7.0);
    EXPECT_EQ(r, Range1d(2.0, 7.0));
    EXPECT_EQ(r.size(), 5.0);

    r.set(3.0, 1.0);  // never reordered
    EXPECT_TRUE(r.isUnbounded());
    EXPECT_TRUE(Range1d().isUnbounded());
}

TEST(vxLinearRange1d, ContainsWithTolerance)
{
    const Range1d r(0.0, 1.0);
    EXPECT_TRUE(r.contains(1.05, 0.1));
    EXPECT_FALSE(r.contains(1.2, 0.1));
    EXPECT_TRUE(r.contains(-0.1, 0.1));
    EXPECT_TRUE(r.contains(0.0, 0.0));
    EXPECT_FALSE(r.contains(-1e-9, 0.0));
}

TEST(vxLinearRange2d, UnitSquareAndClipping)
{
    EXPECT_EQ(Range2d::unitSquare.mid(), Point2(0.5, 0.5));
    EXPECT_EQ(Range2d::unitSquare.size(), Point2(1.0, 1.0));

    Range2d r = Range2d::unitSquare;
    // The larger minimum and the smaller maximum win on each axis: x from max(0, 0.5) to min(1,
    // 2), y from max(0, -1) to min(1, 0.5).
    r.clipTo(Range2d(0.5, -1.0, 2.0, 0.5));
    EXPECT_EQ(r, Range2d(0.5, 0.0, 1.0, 0.5));

    const Range2d rect(1.0, 2.0, 3.0, 4.0);
    Range2d unbounded;
    // Clipping treats an unbounded side as no limit, so the other rectangle is the result in
    // either order.
    unbounded.clipTo(rect);
    EXPECT_EQ(unbounded, rect);

    Range2d kept = rect;
    kept.clipTo(Range2d());
    EXPECT_EQ(kept, rect);
}

TEST(vxLinearRange2d, DisjointRectanglesClipToAnEmptyReading)
{
    // Separated along x: min x > max x, which reads as unbounded.
    Range2d a(0.0, 0.0, 1.0, 1.0);
    a.clipTo(Range2d(2.0, 0.0, 3.0, 1.0));
    EXPECT_TRUE(a.isUnbounded());

    // Separated along y only: a bounded rectangle of negative height.
    Range2d b(0.0, 0.0, 1.0, 1.0);
    b.clipTo(Range2d(0.0, 2.0, 1.0, 3.0));
    // Here y runs from 2 to 1 while x stays 0 to 1, so callers must check the height as well to
    // detect an empty overlap.
    EXPECT_FALSE(b.isUnbounded());
    EXPECT_LT(b.size().mY, 0.0);
}

TEST(vxLinearRange2d, GatherAndContain)
{
    Range2d r;
    // These are the figures that a minimum of 1 and a maximum of 0 give: middle 0.5, size -1.
    EXPECT_EQ(r.mid(), Point2(0.5, 0.5));
    EXPECT_EQ(r.size(), Point2(-1.0, -1.0));
    EXPECT_TRUE(r.contains(Point2(-1e9, 1e9), 0.0));

    const double p0[2] = {1.0, 5.0}, p1[2] = {-1.0, 6.0}, p2[2] = {0.0, 2.0};
    r.include(p0);
    EXPECT_TRUE(r.isUnbounded());
    r.set(p0);
    r.include(p1);
    r.include(p2);
    EXPECT_EQ(r, Range2d(-1.0, 2.0, 1.0, 6.0));
    EXPECT_TRUE(r.contains(Point2(1.05, 6.05), 0.1));
    EXPECT_FALSE(r.contains(Point2(0.0, 6.2), 0.1));
}

TEST(vxLinearRange3d, IncludeAndUnion)
{
    Range3d box(Point(0, 0, 0), Point(1, 1, 1));
    box.include(Range3d(Point(2, -1, 0), Point(3, 0, 0)));
    EXPECT_EQ(box, Range3d(Point(0, -1, 0), Point(3, 1, 1)));
    EXPECT_EQ(box.size(), Vector(3, 2, 1));

    Range3d unbounded;
    unbounded.include(box);
    EXPECT_TRUE(unbounded.isUnbounded());

    // A union with an unbounded box loses the bounds, the opposite of what clipTo does.
    box.include(Range3d());
    EXPECT_TRUE(box.isUnbounded());
    EXPECT_EQ(box.size(), Vector(-1, -1, -1));

    const double p[3] = {1, 2, 3}, q[3] = {-1, 5, 0};
    Range3d gathered;
    gathered.include(p);
    EXPECT_TRUE(gathered.isUnbounded());
    gathered.set(p);
    gathered.include(q);
    EXPECT_EQ(gathered, Range3d(Point(-1, 2, 0), Point(1, 5, 3)));
}

TEST(vxLinearRange3d, OnlyTheXAxisDecidesBoundedness)
{
    Range3d box(Point(0, 5, 0), Point(1, 2, 1));
    EXPECT_FALSE(box.isUnbounded());
    EXPECT_EQ(box.size(), Vector(1, -3, 1));
    const double p[3] = {0.5, 3.0, 0.5};
    // The reversed y limits 5 and 2 each meet 3: min(5, 3) and max(2, 3) are both 3, so the axis
    // collapses to that value.
    box.include(p);
    EXPECT_EQ(box, Range3d(Point(0, 3, 0), Point(1, 3, 1)));
}

TEST(vxLinearTuple2, PairsOfDoubles)
{
    Tuple2 t(Point2(3.0, 4.0));
    double a = 0.0, b = 0.0;
    t.get(a, b);
    EXPECT_EQ(a, 3.0);
    EXPECT_EQ(b, 4.0);
    EXPECT_EQ(distance(t, Tuple2::zero), 5.0);
    t.set(1.0, 2.0);
    EXPECT_EQ(t.asPoint2(), Point2(1.0, 2.0));
    EXPECT_EQ(Tuple2(Vector2(5.0, 6.0)), Tuple2(5.0, 6.0));
}
