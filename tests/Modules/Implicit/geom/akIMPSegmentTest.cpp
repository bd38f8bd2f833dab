/*
 * Checks a segment's field and the geometry derived from it: the kernel integral over the part of
 * the segment inside a ball, the strength blended between the ends, the bounding cylinder and the
 * distance at which the field falls to an iso value. The integral is compared with a slow
 * numerical one, while the rest is checked against values worked out by hand or by probing the
 * field. Degenerate segments and balls that miss are expected to give zeros.
 */
#include "Modules/Implicit/geom/akIMPSegment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using akIMP::Cylinder;
using akIMP::Segment;
using vxLinear::ParamLine;
using vxLinear::Point;
using vxLinear::Vector;

namespace {

// The kernel integral by composite Simpson over the whole segment: outside
// the ball the clamped kernel is zero, so no chord is needed.
double referenceIntegral(const Segment& s, const Point& p, double r)
{
    // Simpson's rule needs an even number of steps.
    const int steps = 20000;
    const double length = std::sqrt(s.lengthSq);
    auto kernel = [&](int i) {
        const Vector d = s.line.eval(double(i) / steps) - p;
        const double f = std::max(0.0, 1.0 - dot(d, d) / (r * r));
        return f * f * f * f;
    };
    double sum = kernel(0) + kernel(steps);
    // The inner weights alternate 4, 2, ..., 4 and the two ends count once. The step is length /
    // steps, hence the factor length / (3 * steps) below.
    for (int i = 1; i < steps; ++i)
        sum += kernel(i) * (i % 2 ? 4.0 : 2.0);
    return sum * length / (3.0 * steps);
}

}  // namespace

TEST(akIMPSegment, DegenerateSegmentHasNoField)
{
    const Segment s(ParamLine(Point(1, 2, 3), Point(1, 2, 3)), 2.0f, 2.0f);
    EXPECT_FALSE(s.valid());
    // The inverse of a zero length is kept at 0 instead of infinity, so later products stay
    // finite.
    EXPECT_EQ(s.invLengthSq, 0.0);
    EXPECT_EQ(s.halfInvLengthSq, 0.0);
    EXPECT_EQ(s.boundingCylinder().radius, 0.0);
    EXPECT_EQ(s.boundingCylinder().axis.mOrigin, Point::origin);
    for (const Point& p : {Point(1, 2, 3), Point(1.5, 2, 3), Point(0, 0, 0)})
        EXPECT_EQ(s.integrate(p, 2.0), 0.0f);
}

TEST(akIMPSegment, IntegralMatchesNumericalReference)
{
    struct Case {
        const char* what;
        Point a, b;
        Point p;
        double r;
    };
    // The cases differ in how the ball cuts the segment. In the fourth, the point is sqrt(0.13)
    // from the axis at z 0.4, so the half chord is sqrt(0.87), about 0.93. The chord would run
    // from z -0.53 to 1.33 and is clipped to start at 0.
    const Case cases[] = {
        {"on the axis, whole segment inside", {0, 0, 0}, {2, 0, 0}, {1, 0, 0}, 3.0},
        {"on the axis beyond an end", {0, 0, 0}, {2, 0, 0}, {2.5, 0, 0}, 3.0},
        {"off axis, chord clipped at both sides", {-1, -1, 0}, {3, 2, 1}, {1, 1, 1.2}, 1.5},
        {"off axis, chord clipped at the first end", {0, 0, 0}, {0, 0, 4}, {0.3, -0.2, 0.4}, 1.0},
        {"slanted, short chord", {0, 0, 0}, {1, 1, 1}, {0.5, 0.5, 1.3}, 0.9},
    };
    for (const Case& c : cases) {
        const Segment s(ParamLine(c.a, c.b), float(c.r), float(c.r));
        const double expected = referenceIntegral(s, c.p, c.r);
        // The absolute part of the tolerance carries small integrals and the relative part large
        // ones.
        EXPECT_NEAR(s.integrate(c.p, c.r), expected, 1e-5 + 1e-4 * expected) << c.what;
    }
}

TEST(akIMPSegment, BallMissingOrTouchingAnEndGivesZero)
{
    const Segment s(ParamLine(Point(0, 0, 0), Point(2, 0, 0)), 1.0f, 1.0f);
    Point a, b;
    EXPECT_FALSE(s.interval(Point(1, 1.5, 0), 1.0, a, b));
    EXPECT_EQ(s.integrate(Point(1, 1.5, 0), 1.0), 0.0f);
    // The ball around (3, 0, 0) of radius 1 meets the segment only at its end.
    EXPECT_FALSE(s.interval(Point(3, 0, 0), 1.0, a, b));
    EXPECT_EQ(s.integrate(Point(3, 0, 0), 1.0), 0.0f);
    // At distance 0.6 the half chord is sqrt(1 - 0.36) = 0.8, so the interval runs from x 0.2 to
    // 1.8.
    ASSERT_TRUE(s.interval(Point(1, 0.6, 0), 1.0, a, b));
    EXPECT_NEAR(a.mX, 0.2, 1e-12);
    EXPECT_NEAR(b.mX, 1.8, 1e-12);
}

TEST(akIMPSegment, StrengthBlendsSmoothlyBetweenTheEnds)
{
    const Segment s(ParamLine(Point(0, 0, 0), Point(4, 0, 0)), 1.0f, 3.0f);
    EXPECT_DOUBLE_EQ(s.blendedStrength(Point(-5, 1, 0)), 1.0);
    // The blend is 3t^2 - 2t^3 of the position along the axis: x 1 of 4 gives t = 0.25 and 0.1875
    // - 0.03125 = 0.15625. The distance from the axis plays no part, and beyond the ends the
    // strength stays that of the end.
    EXPECT_DOUBLE_EQ(s.blendedStrength(Point(1, 7, 0)), 1.0 + 2.0 * 0.15625);
    EXPECT_DOUBLE_EQ(s.blendedStrength(Point(2, 0, -3)), 2.0);
    EXPECT_DOUBLE_EQ(s.blendedStrength(Point(9, 0, 0)), 3.0);
}

TEST(akIMPSegment, BoundingCylinderHoldsTheWidestEnd)
{
    const Segment s(ParamLine(Point(1, 0, 0), Point(1, 0, 3)), 1.0f, 2.0f);
    const Cylinder c = s.boundingCylinder();
    // The radius follows the larger strength, 2, with a small margin. The axis is lengthened by
    // the same radius at both ends, because the field also reaches past them.
    EXPECT_DOUBLE_EQ(c.radius, 2.004);
    EXPECT_NEAR(c.axis.mOrigin.mZ, -2.004, 1e-12);
    EXPECT_NEAR(c.axis.eval(1).mZ, 3 + 2.004, 1e-12);
    EXPECT_NEAR(c.axis.mOrigin.mX, 1.0, 1e-12);
    // Nothing outside the capsule of the larger strength has a field.
    EXPECT_EQ(s.field(Point(1, 2.001, 3)), 0.0f);
    EXPECT_GT(s.field(Point(1, 1.9, 3)), 0.0f);
}

TEST(akIMPSegment, CylinderRangeAlongAnAxisReachesTheRadiusAcross)
{
    const Cylinder c(ParamLine(Point(1, 2, 3), Point(4, 2, 3)), 0.5);
    const vxLinear::Range3d box = c.range();
    // The cylinder's ends are flat, so along its own axis the box stops at the end points; the
    // full radius is added only across it.
    EXPECT_DOUBLE_EQ(box.mMin[0], 1.0);
    EXPECT_DOUBLE_EQ(box.mMax[0], 4.0);
    EXPECT_DOUBLE_EQ(box.mMin[1], 1.5);
    EXPECT_DOUBLE_EQ(box.mMax[1], 2.5);
    EXPECT_DOUBLE_EQ(box.mMin[2], 2.5);
    EXPECT_DOUBLE_EQ(box.mMax[2], 3.5);

    // A slanted axis: every rim point lies inside the box.
    const Cylinder slanted(ParamLine(Point(0, 0, 0), Point(1, 2, 2)), 0.7);
    const vxLinear::Range3d around = slanted.range();
    // The direction (1, 2, 2) has length 3, so this is a unit vector. With u and the cross product
    // v it forms a frame in which the rim is a circle.
    const Vector n = slanted.axis.mDirection / 3.0;
    const Vector u = n.orthogonalVector().normalized().asVector();
    const Vector v(n.mY * u.mZ - n.mZ * u.mY, n.mZ * u.mX - n.mX * u.mZ, n.mX * u.mY - n.mY * u.mX);
    for (double t : {0.0, 1.0})
        for (int step = 0; step < 16; ++step) {
            const double angle = step * M_PI / 8;
            const Point rim = slanted.axis.eval(t) + (std::cos(angle) * u + std::sin(angle) * v) * 0.7;
            // The slack of 1e-12 is for rounding only, since rim points can lie right on the box.
            for (int e = 0; e < 3; ++e) {
                EXPECT_GE(rim[e], around.mMin[e] - 1e-12);
                EXPECT_LE(rim[e], around.mMax[e] + 1e-12);
            }
        }
}

TEST(akIMPSegment, RadiusFindsTheIsoDistance)
{
    const Segment s(ParamLine(Point(0, 0, 0), Point(0, 3, 0)), 1.0f, 1.5f);
    const float iso = 0.8f;
    for (float t : {0.2f, 0.5f, 0.8f}) {
        const double d = s.radius(t, iso);
        ASSERT_GT(d, 0.0) << t;
        // The field is symmetric about the axis: probe across another perpendicular.
        const Point across = s.line.eval(t) + Vector(std::sqrt(0.5), 0, std::sqrt(0.5)) * d;
        // The gap is how far the field lies below iso at the returned distance. It may reach 0.002
        // but, apart from rounding, not go negative, so the distance errs to the outside of the
        // surface.
        const double gap = double(iso) - double(s.field(across));
        EXPECT_GE(gap, -1e-6) << t;
        EXPECT_LE(gap, 0.002 + 1e-6) << t;
    }
    // Too weak on the axis to reach the iso value at all.
    const Segment thin(ParamLine(Point(0, 0, 0), Point(0, 3, 0)), 0.1f, 0.1f);
    // Confirms the premise first: the field on the axis is already below iso, so no distance can
    // reach it and the radius is 0.
    ASSERT_LT(thin.field(thin.line.eval(0.5)), iso);
    EXPECT_EQ(thin.radius(0.5f, iso), 0.0);
}
