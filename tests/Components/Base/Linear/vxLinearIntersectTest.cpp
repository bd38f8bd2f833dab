/*
 * Checks plane, line and cylinder geometry on cases small enough to solve by hand. The first tests
 * build planes and parametrised lines and read back normals, projections and parameters; the later
 * ones feed such objects to the intersection functions. The line and plane intersections return a
 * point and report through a bool reference whether there was a crossing, while the cylinder test
 * reads a miss from an unbounded range. Exact comparison is used where the arithmetic has no
 * rounding, and a tolerance elsewhere.
 */
#include "Components/Base/Linear/vxLinearIntersect.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vxLinear;

namespace {

void expectPoint(const Point& p, double x, double y, double z, double tol = 1e-12)
{
    EXPECT_NEAR(p.mX, x, tol);
    EXPECT_NEAR(p.mY, y, tol);
    EXPECT_NEAR(p.mZ, z, tol);
}

}  // namespace

TEST(vxLinearPlane, FromThreePoints)
{
    const Plane plane(Point(0, 0, 0), Point(1, 0, 0), Point(0, 1, 0));
    ASSERT_TRUE(plane.isValid());
    EXPECT_EQ(plane.mNormal, Normal::z);
    // D is the constant term of the plane equation, minus the dot product of normal and origin,
    // hence -3 for the plane z = 3 below.
    EXPECT_EQ(plane.calculateD(), 0.0);
    EXPECT_EQ(plane.eval(Point(5, 5, -2)), -2.0);

    // Collinear points span no plane, so there is no direction to use as a normal.
    EXPECT_FALSE(Plane(Point(0, 0, 0), Point(1, 1, 1), Point(2, 2, 2)).isValid());
    EXPECT_FALSE(Plane().isValid());
    EXPECT_EQ(Plane(Point(0, 0, 3), Normal::z).calculateD(), -3.0);
}

TEST(vxLinearPlane, IsAboveWithTolerance)
{
    const Plane plane(Point(0, 0, 1), Normal::z);
    // The point lies 1e-9 below the plane, so the result depends on the tolerance alone.
    EXPECT_TRUE(isAbove(Point(0, 0, 1 - 1e-9), plane, 1e-6));
    EXPECT_FALSE(isAbove(Point(0, 0, 1 - 1e-9), plane, 0.0));
    EXPECT_TRUE(isAbove(Point(9, 9, 1), plane, 0.0));
}

TEST(vxLinearPlane, Projections)
{
    // The normal is given with length 2 and points down; neither may affect where a point lands.
    const Plane plane(Point(0, 0, 1), Normal(0, 0, -2));
    expectPoint(project(Point(3, 4, 7), plane), 3, 4, 1);
    // A vector has no position, so it loses its part along the normal and ignores the plane's
    // height of 1.
    EXPECT_EQ(project(Vector(3, 4, 7), plane), Vector(3, 4, 0));

    const Line line(Point(1, 1, 0), Vector(2, 0, 0));
    expectPoint(project(Point(5, 3, 4), line), 5, 1, 0);
    // The offsets from the line are 3 in y and 4 in z, giving 5.
    EXPECT_DOUBLE_EQ(distance(Point(5, 4, 4), line), 5.0);
    EXPECT_EQ(line.eval(3.0), Point(4, 1, 0));  // the parameter is a distance
}

TEST(vxLinearParamPlane, OrthogonalizesV)
{
    // With the flag false, v loses its part along u and keeps what is left; with true it is also
    // scaled to u's length, here from 1 to 2.
    const ParamPlane free(Point(0, 0, 0), Vector(2, 0, 0), Vector(1, 1, 0), false);
    EXPECT_EQ(free.mNormal, Normal::z);
    EXPECT_EQ(free.mV, Vector(0, 1, 0));
    EXPECT_EQ(free.mU, Vector(2, 0, 0));

    const ParamPlane same(Point(0, 0, 0), Vector(2, 0, 0), Vector(1, 1, 0), true);
    EXPECT_EQ(same.mV, Vector(0, 2, 0));
    EXPECT_EQ(same.eval(1.0, 0.5), Point(2, 1, 0));

    // A v parallel to u has no in-plane part left: it stays zero rather than
    // being scaled by 1/0.
    const ParamPlane degenerate(Point(0, 0, 0), Normal::z, Vector(1, 0, 0), Vector(3, 0, 0), true);
    EXPECT_EQ(degenerate.mV, Vector::zero);
}

TEST(vxLinearParamLine, ProjectParam)
{
    // Here the parameter is a fraction of the segment, 2 of 4, and not a distance as with Line.
    EXPECT_EQ(projectParam(Point(2, 0, 0), ParamLine(Point(0, 0, 0), Point(4, 0, 0))), 0.5);
    // A segment of zero length would divide by zero, so the parameter is 0.
    EXPECT_EQ(projectParam(Point(2, 5, 0), ParamLine(Point(1, 1, 1), Point(1, 1, 1))), 0.0);
    EXPECT_EQ(projectParam(Point2(3, 9), ParamLine2(Point2(1, 0), Point2(5, 0))), 0.5);
    EXPECT_EQ(projectParam(Point2(3, 9), ParamLine2(Point2(1, 0), Point2(1, 0))), 0.0);
    EXPECT_EQ(ParamLine(Point(1, 0, 0), Point(3, 2, 0)).eval(0.5), Point(2, 1, 0));
}

TEST(vxLinearIntersect, LineAndPlane)
{
    const Plane ground(Point::origin, Normal::z);
    bool ok = false;
    expectPoint(intersect(Line(Point(0, 0, 5), Vector(0, 0, -1)), ground, ok, perpendicular2Tol), 0, 0, 0);
    EXPECT_TRUE(ok);

    const Line parallel(Point(1, 2, 3), Vector(1, 0, 0));
    // Without a crossing the line's own origin comes back and ok turns false, so callers must test
    // ok before using the point.
    EXPECT_EQ(intersect(parallel, ground, ok, perpendicular2Tol), Point(1, 2, 3));
    EXPECT_FALSE(ok);

    // A degenerate line has no direction and meets nothing.
    EXPECT_EQ(intersect(Line(Point(1, 2, 3), Point(1, 2, 3)), ground, ok, perpendicular2Tol), Point(1, 2, 3));
    EXPECT_FALSE(ok);
}

TEST(vxLinearIntersect, NearlyParallelLineAndPlane)
{
    const Plane ground(Point::origin, Normal::z);
    struct Case {
        double slope;
        bool hits;
    };
    const Case cases[] = {{1e-3, true}, {1e-10, true}, {1e-14, false}};
    for (const Case& c : cases) {
        // Starting from the opposite of the expected answer proves that the call writes ok in both
        // outcomes.
        bool ok = !c.hits;
        const Point p = intersect(Line(Point(0, 0, 1), Vector(1, 0, -c.slope)), ground, ok, perpendicular2Tol);
        EXPECT_EQ(ok, c.hits) << c.slope;
        if (c.hits) {
            EXPECT_NEAR(p.mZ, 0.0, 1e-6);
            // Falling 1 at a rate of slope takes 1 / slope along x, 1e10 for the second case, so
            // the allowed error grows with it.
            EXPECT_NEAR(p.mX, 1.0 / c.slope, 1e-6 / c.slope);
        } else {
            EXPECT_EQ(p, Point(0, 0, 1));
        }
    }
}

// The result lies on the second line even when the two do not touch. For the skew pair, (3, 2 + t,
// 7 + t) is nearest to the x axis at t = -4.5, which gives (3, -2.5, 2.5).
TEST(vxLinearIntersect, LineAndLine)
{
    const Line xAxis(Point::origin, Normal::x);
    bool ok = false;
    expectPoint(intersect(xAxis, Line(Point(0, 1, 1), Vector(0, 0, 1)), ok, perpendicular2Tol), 0, 1, 0);
    EXPECT_TRUE(ok);

    // Skew lines: the point of the second nearest to the first.
    expectPoint(intersect(xAxis, Line(Point(3, 2, 7), Vector(0, 1, 1)), ok, perpendicular2Tol), 3, -2.5, 2.5);
    EXPECT_TRUE(ok);

    EXPECT_EQ(intersect(Line(Point(1, 2, 3), Normal::x), Line(Point(0, 5, 0), Vector(-2, 0, 0)), ok, perpendicular2Tol),
              Point(1, 2, 3));
    EXPECT_FALSE(ok);

    // Just beyond the tolerance the lines count as crossing, far away.
    const double s = 1e-6;
    // The second line rises 1e-6 per unit of x from y = 1, so it reaches the axis at x = -1e6.
    const Point far = intersect(xAxis, Line(Point(0, 1, 0), Vector(1, s, 0)), ok, perpendicular2Tol);
    EXPECT_TRUE(ok);
    EXPECT_NEAR(far.mY, 0.0, 1e-9);
    EXPECT_NEAR(far.mX, -1.0 / s, 1e-3);
}

TEST(vxLinearIntersect, Cylinder)
{
    // The limits are multiples of the direction vector as given, not distances: from (-0.5, 0, -1)
    // along (1, 0, 1) the line meets the bottom at 1 and the side, x = 1, at 1.5. They may be
    // negative, because the line extends both ways from its origin.
    struct Case {
        ParamLine line;
        bool hits;
        double first, last;
    };
    const Case cases[] = {
        {{Point(-2, 0, 0.5), Vector(1, 0, 0)}, true, 1.0, 3.0},    // through the side
        {{Point(0, 0, -1), Vector(0, 0, 1)}, true, 1.0, 2.0},      // along the axis, through both caps
        {{Point(5, 0, 0), Vector(0, 1, 1)}, false, 0.0, 0.0},      // x = 5 everywhere
        {{Point(-2, 0, 2), Vector(1, 0, 0)}, false, 0.0, 0.0},     // above the top
        {{Point(-0.5, 0, -1), Vector(1, 0, 1)}, true, 1.0, 1.5},   // in through the bottom, out through the side
        {{Point(0.5, 0, 0.5), Vector(1, 0, 0)}, true, -1.5, 0.5},  // starting inside
        {{Point(0, 0, 0.5), Vector(1, 0, 0)}, true, -1.0, 1.0},    // crossing the axis
        {{Point(0, 0, 0), Vector(0, 0, 0)}, false, 0.0, 0.0},      // no direction
    };
    for (const Case& c : cases) {
        // The range starts bounded, so a miss passes only if the call itself makes it unbounded.
        Range1d range(0.0, 0.0);
        intersectCylinder(c.line, 1.0, 1.0, range);
        ASSERT_EQ(!range.isUnbounded(), c.hits) << c.line.mOrigin.mX << " " << c.line.mOrigin.mZ;
        if (c.hits) {
            EXPECT_NEAR(range.mMin, c.first, 1e-12);
            EXPECT_NEAR(range.mMax, c.last, 1e-12);
        }
    }
}
