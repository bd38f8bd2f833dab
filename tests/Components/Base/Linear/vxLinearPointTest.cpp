/*
 * Pins down the numeric rules of the basic point, vector and normal types and of the free
 * functions built on them. Most tests aim at the edges: lengths near the tolerance, ties between
 * axes, degenerate triangles and rounding above 1. Failure is reported in different ways, by a
 * validity flag, a false return or a neutral value, and the tests also fix whether the outputs are
 * then cleared or left alone.
 */
#include "Components/Base/Linear/impl/vxLinear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace vxLinear;

namespace {

using std::numbers::pi;

void expectVector(const Vector& v, double x, double y, double z)
{
    EXPECT_DOUBLE_EQ(v.mX, x);
    EXPECT_DOUBLE_EQ(v.mY, y);
    EXPECT_DOUBLE_EQ(v.mZ, z);
}

}  // namespace

TEST(vxLinearNormal, NormalisesOrClearsAtTheSquaredLengthTolerance)
{
    const Normal n(3.0, 0.0, 4.0);
    EXPECT_TRUE(n.isValid());
    expectVector(n.asVector(), 0.6, 0.0, 0.8);

    // Squared lengths 1e-26 and exactly 1e-24 (1e-12 squares exactly to the
    // tolerance) are both too short: the test is strict.
    for (const Vector& tiny : {Vector(1e-13, 0.0, 0.0), Vector(1e-12, 0.0, 0.0)}) {
        const Normal t(tiny);
        EXPECT_FALSE(t.isValid());
        // A vector that is too short is cleared to zero as well as flagged, so its raw coordinates
        // do not survive.
        EXPECT_EQ(t, Normal());
    }
    // 1.1e-12 squares to 1.21e-24, just over the tolerance.
    EXPECT_TRUE(Normal(1.1e-12, 0.0, 0.0).isValid());

    EXPECT_FALSE(Normal().isValid());
    EXPECT_TRUE(Normal::z.isValid());
}

TEST(vxLinearNormal, ReversingKeepsTheFlag)
{
    Normal n(0.0, 2.0, 0.0);
    n.reverse();
    EXPECT_TRUE(n.isValid());
    expectVector(n.asVector(), 0.0, -1.0, 0.0);

    // Negating must not turn a normal without direction into a valid one.
    const Normal invalid = -Normal();
    EXPECT_FALSE(invalid.isValid());
    EXPECT_TRUE((-Normal::x).isValid());
}

TEST(vxLinearNormal, AssignmentFromAVectorNormalises)
{
    Normal n = Normal::x;
    // Assignment works the flag out afresh, so it can also take validity away, as the zero vector
    // does below.
    n = Vector(0.0, 0.0, -5.0);
    EXPECT_TRUE(n.isValid());
    expectVector(n.asVector(), 0.0, 0.0, -1.0);
    n = Vector::zero;
    EXPECT_FALSE(n.isValid());
}

TEST(vxLinearVector, NormalizeFollowsTheNormalRuleIn3dAndTheLengthRuleIn2d)
{
    // A failed 3D normalize clears the vector, while the 2D one below leaves it as it was. Code
    // that ignores the return value therefore sees different results.
    Vector v(1e-13, 0.0, 0.0);
    EXPECT_FALSE(v.normalize());
    EXPECT_EQ(v, Vector::zero);

    Vector w(0.0, 3.0, 4.0);
    EXPECT_TRUE(w.normalize());
    expectVector(w, 0.0, 0.6, 0.8);

    Vector2 v2(1e-13, 0.0);
    EXPECT_FALSE(v2.normalize());
    EXPECT_EQ(v2, Vector2(1e-13, 0.0));

    Vector2 w2(3.0, 4.0);
    EXPECT_TRUE(w2.normalize());
    EXPECT_DOUBLE_EQ(w2.mX, 0.6);
    EXPECT_DOUBLE_EQ(w2.mY, 0.8);

    // The float tolerance is wider: 1e-7 squares to 1e-14, which would pass the double test at
    // 1e-24.
    VectorFlt f(1e-7f, 0.0f, 0.0f);
    EXPECT_FALSE(f.normalize());
    EXPECT_EQ(f, VectorFlt::zero);
}

TEST(vxLinearVector, OrthogonalVectorIsPerpendicular)
{
    // The result is perpendicular but not of unit length; callers that need a direction must
    // normalise it.
    expectVector(Vector(1.0, 1.0, 1.0).orthogonalVector(), 0.0, 2.0, -2.0);
    expectVector(Vector(1.0, 0.0, 0.0).orthogonalVector(), 0.0, 0.0, -1.0);
    expectVector(Vector::zero.orthogonalVector(), 0.0, 0.0, 0.0);

    const Vector cases[] = {{0, 0, 1}, {0, 0, -1}, {-1, -1, -1}, {2, -3, 0.5}, {0, 1, 0}, {-4, 2, 7}};
    for (const Vector& v : cases) {
        const Vector o = v.orthogonalVector();
        // A zero vector would pass the dot product test too, so the length has to be checked
        // separately.
        EXPECT_GT(o.length(), 0.0);
        EXPECT_NEAR(dot(o, v), 0.0, 1e-12);
    }
}

TEST(vxLinearVector, CoordinatesAreContiguous)
{
    const Point p(1.0, 2.0, 3.0);
    EXPECT_EQ(p[0], 1.0);
    EXPECT_EQ(p[2], 3.0);
    EXPECT_EQ(p.data()[1], 2.0);
    // The value read is 1 and not 2, since the constructor has already normalised.
    EXPECT_EQ(Normal(0.0, 0.0, 2.0)[2], 1.0);
}

TEST(vxLinearConversions, PointsVectorsAndTheirTwins)
{
    // Conversion divides by w: (2, 4, 6) / 2 is (1, 2, 3).
    EXPECT_EQ(Point(HPoint(2.0, 4.0, 6.0, 2.0)), Point(1.0, 2.0, 3.0));
    EXPECT_EQ(HPoint(Point(1.0, 2.0, 3.0)).mW, 1.0);
    EXPECT_EQ(Vector(Vector2(1.0, 2.0)), Vector(1.0, 2.0, 0.0));

    const Point p(0.1, 1e40, -2.5);
    const PointFlt f(p);
    EXPECT_EQ(f.mX, 0.1f);
    EXPECT_TRUE(std::isinf(f.mY));  // beyond float range
    // These values are exact in float, so widening them can be compared without a tolerance.
    EXPECT_EQ(Point(PointFlt(1.5f, 2.0f, -3.0f)), Point(1.5, 2.0, -3.0));
    EXPECT_EQ(VectorFlt(Normal(0.0, 0.0, 3.0)), VectorFlt(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(Point2(Point2Flt(0.5f, 0.25f)), Point2(0.5, 0.25));
}

TEST(vxLinearFunctions, DominantDimension)
{
    struct Case {
        Vector v;
        int expected;
    };
    // Sizes are compared without sign. On a tie x loses to both others and y wins over z, so (1,
    // 0, 1) gives 2 and (0, 1, 1) gives 1; the zero vector also yields 1.
    const Case cases[] = {
        {{0, 0, 0}, 1}, {{1, 1, 0}, 1}, {{1, 0, 1}, 2}, {{0, 1, 1}, 1}, {{-3, 1, 2}, 0}, {{0, -1, 2}, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dominantDimension(c.v), c.expected) << c.v.mX << " " << c.v.mY << " " << c.v.mZ;

    const Normal n = dominantAxisSigned(Vector(-3.0, 1.0, 2.0));
    EXPECT_TRUE(n.isValid());
    expectVector(n.asVector(), -1.0, 0.0, 0.0);
    // Although dominantDimension answers 1 for the zero vector, there is no sign to take, so the
    // axis is invalid.
    EXPECT_FALSE(dominantAxisSigned(Vector::zero).isValid());
}

TEST(vxLinearFunctions, SignedAngle)
{
    struct Case {
        Vector2 a, b;
        double expected;
    };
    // Counterclockwise is positive and a half turn gives +pi. A zero vector has no direction and
    // yields 0. From (2, 2) at 45 degrees to (0, 5) at 90 is pi / 4.
    const Case cases[] = {
        {{1, 0}, {0, 1}, pi / 2}, {{1, 0}, {0, -1}, -pi / 2}, {{1, 0}, {-1, 0}, pi},
        {{0, 0}, {0, 1}, 0.0},     {{1, 0}, {0, 0}, 0.0},       {{2, 2}, {0, 5}, pi / 4},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(signedAngle(c.a, c.b), c.expected, 1e-15);
}

TEST(vxLinearFunctions, UnitCircleRotation)
{
    const Normal n(0.0, -1.0, 0.0);
    EXPECT_DOUBLE_EQ(unitCircleRotation(n, Normal::x, Normal::y, false), -pi / 2);
    // The last argument moves negative angles up by a full turn: -pi / 2 + 2 pi is 3 pi / 2.
    // Positive angles stay as they are.
    EXPECT_DOUBLE_EQ(unitCircleRotation(n, Normal::x, Normal::y, true), 3 * pi / 2);
    EXPECT_DOUBLE_EQ(unitCircleRotation(Normal::y, Normal::x, Normal::y, true), pi / 2);
    EXPECT_EQ(unitCircleRotation(Normal(), Normal::x, Normal::y, true), 0.0);
}

TEST(vxLinearFunctions, AngleClampsRoundingAboveOne)
{
    const Normal n(1.0, 7.0, 3.0);
    ASSERT_GT(dot(n, n), 1.0);  // the rounding this guards against
    // The arc cosine of a value above 1 is NaN, so without clamping the angle of a normal with
    // itself would be lost.
    EXPECT_EQ(angle(n, n), 0.0);
    EXPECT_DOUBLE_EQ(angle(Normal::x, -Normal::x), pi);
    EXPECT_DOUBLE_EQ(angle(Normal::x, Normal::y), pi / 2);
}

TEST(vxLinearFunctions, IsParallel)
{
    EXPECT_TRUE(isParallel(Normal::x, -Normal::x, parallelTol));
    EXPECT_FALSE(isParallel(Normal::x, Normal(1.0, 1e-3, 0.0), parallelTol));
    // Normals without direction are parallel to nothing, not even to each other.
    EXPECT_FALSE(isParallel(Normal(), Normal(), 0.0));
}

TEST(vxLinearFunctions, Centroid)
{
    // The same square in both windings: the sign of the area must cancel out of the result.
    const Point2 ccw[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const Point2 cw[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    Point2 out;
    ASSERT_TRUE(centroid(4, ccw, out));
    EXPECT_TRUE(equivalent(out, Point2(0.5, 0.5), 1e-15));
    ASSERT_TRUE(centroid(4, cw, out));
    EXPECT_TRUE(equivalent(out, Point2(0.5, 0.5), 1e-15));

    const Point2 triangle[] = {{0, 0}, {3, 0}, {0, 3}};
    ASSERT_TRUE(centroid(3, triangle, out));
    EXPECT_TRUE(equivalent(out, Point2(1.0, 1.0), 1e-15));

    EXPECT_FALSE(centroid(2, ccw, out));
    EXPECT_FALSE(centroid(1, ccw, out));
    EXPECT_FALSE(centroid(0, nullptr, out));
    // Failure resets the output to the origin, overwriting the triangle's centroid from above.
    EXPECT_EQ(out, Point2::origin);
}

TEST(vxLinearFunctions, Circumcenter)
{
    Point2 out(7.0, 7.0);
    // In a right triangle the centre is the middle of the hypotenuse, here (1, 1).
    ASSERT_TRUE(circumcenter({0, 0}, {2, 0}, {0, 2}, out, 1e-12));
    EXPECT_TRUE(equivalent(out, Point2(1.0, 1.0), 1e-15));

    // The odd starting value shows that a failed call leaves the output untouched, unlike
    // centroid.
    out = Point2(7.0, 7.0);
    EXPECT_FALSE(circumcenter({0, 0}, {1, 1}, {3, 3}, out, 1e-300));
    // For collinear points d is exactly 0 and must be refused even with a zero tolerance, or the
    // division by it would go ahead.
    EXPECT_FALSE(circumcenter({0, 0}, {1, 1}, {3, 3}, out, 0.0));
    EXPECT_EQ(out, Point2(7.0, 7.0));
    EXPECT_FALSE(circumcenter({0, 0}, {2, 0}, {0, 2}, out, 8.1));  // |d| = 8
}

TEST(vxLinearFunctions, Bary)
{
    double s = -1.0, t = -1.0;
    // The weights belong to the first two corners, measured from the third: 0.25 * (1, 0) + 0.5 *
    // (0, 1) is the point.
    ASSERT_TRUE(bary({1, 0}, {0, 1}, {0, 0}, {0.25, 0.5}, s, t));
    EXPECT_DOUBLE_EQ(s, 0.25);
    EXPECT_DOUBLE_EQ(t, 0.5);

    // The corner moved: the same solve relative to it.
    ASSERT_TRUE(bary({3, 2}, {2, 3}, {2, 2}, {2.25, 2.5}, s, t));
    EXPECT_DOUBLE_EQ(s, 0.25);
    EXPECT_DOUBLE_EQ(t, 0.5);

    // This form takes the two edges directly: 0.5 * (2, 0) + 0.25 * (0, 4) is (1, 1).
    ASSERT_TRUE(bary({2, 0}, {0, 4}, {1, 1}, s, t));
    EXPECT_DOUBLE_EQ(s, 0.5);
    EXPECT_DOUBLE_EQ(t, 0.25);

    // Parallel edges have no unique solution; both forms return false and keep s and t.
    s = t = 9.0;
    EXPECT_FALSE(bary({1, 1}, {2, 2}, {0, 0}, {0.5, 0.5}, s, t));
    EXPECT_FALSE(bary({1, 1}, {2, 2}, {0.5, 0.5}, s, t));
    EXPECT_EQ(s, 9.0);
    EXPECT_EQ(t, 9.0);
}

TEST(vxLinearFunctions, SmallArithmetic)
{
    EXPECT_EQ(combine(Point(0, 2, 4), Point(2, 4, 6)), Point(1, 3, 5));
    // A weighted sum, 2 * (1, 1, 1) - (0, 1, 2).
    EXPECT_EQ(combine(2.0, Point(1, 1, 1), -1.0, Point(0, 1, 2)), Point(2, 1, 0));
    EXPECT_EQ(interpolate(Point(0, 0, 0), Point(4, 8, -4), 0.25), Point(1, 2, -1));
    EXPECT_EQ(interpolate(Point2Flt(0, 0), Point2Flt(4, 8), 0.5f), Point2Flt(2, 4));
    expectVector(cross(Vector::x, Vector::y), 0, 0, 1);
    expectVector(cross(Normal::y, Normal::z), 1, 0, 0);
    EXPECT_EQ(cross(VectorFlt(0, 0, 1), VectorFlt(1, 0, 0)), VectorFlt(0, 1, 0));
    expectVector(project(Vector(3, 4, 5), Normal::y), 0, 4, 0);
    expectVector(Vector(2, 4, 6) / 2.0, 1, 2, 3);
    EXPECT_DOUBLE_EQ(distance(Point(1, 2, 3), Point(4, 6, 3)), 5.0);
    EXPECT_DOUBLE_EQ(distance(Point2(1, 2), Point2(4, 6)), 5.0);
    EXPECT_FLOAT_EQ(distance(PointFlt(1, 2, 3), PointFlt(4, 6, 3)), 5.0f);
    EXPECT_FLOAT_EQ(distance2(PointFlt(1, 2, 3), PointFlt(4, 6, 3)), 25.0f);
    EXPECT_DOUBLE_EQ(toRadians(180.0), pi);
    EXPECT_TRUE(equivalent(Vector2(1, 1), Vector2(1.05, 0.95), 0.1));
    EXPECT_FALSE(equivalent(Vector2(1, 1), Vector2(1.1, 1), 0.1));
    EXPECT_TRUE(equivalent(PointFlt(1, 1, 1), PointFlt(1, 1, 1.5f), 0.6f));
    // 1.5 - 1 is exactly 0.5 in float, so this shows that a difference equal to the tolerance is
    // refused. The 1.1 case above cannot show it, because 1.1 is itself rounded.
    EXPECT_FALSE(equivalent(PointFlt(1, 1, 1), PointFlt(1, 1, 1.5f), 0.5f));
}

TEST(vxLinearHPoint, InsideView)
{
    // With w = 1, z = 2 lies past the far bound, which is tested just when the flag is true. The
    // near bound and the sides apply with the flag false too.
    EXPECT_TRUE(HPoint(0, 0, 2, 1).insideView(false));
    EXPECT_FALSE(HPoint(0, 0, 2, 1).insideView(true));
    EXPECT_TRUE(HPoint(1, -1, 1, 1).insideView(true));  // the bounds belong to the volume
    EXPECT_FALSE(HPoint(0, 0, -1.5, 1).insideView(false));
    EXPECT_FALSE(HPoint(1.5, 0, 0, 1).insideView(false));
    EXPECT_FALSE(HPoint(0, -1.5, 0, 1).insideView(false));
}
