/*
 * Checks the affine matrices in three and two dimensions, the projective matrix and the float
 * versions against results worked out by hand. Points and vectors are rows multiplied from the
 * left, so in `p * (a * b)` the matrix `a` acts first, and the building operations act before
 * whatever the matrix already holds. The tests share a few sample transforms and a comparison with
 * an absolute tolerance. Plain equality is used where a result has to be exact, as when a failed
 * inversion must leave its matrix alone.
 */
#include "Components/Base/Linear/vxLinearAffineMatrix.h"
#include "Components/Base/Linear/impl/vxLinear.h"
#include "Components/Base/Linear/vxLinearAffineMatrix2.h"
#include "Components/Base/Linear/vxLinearLine.h"
#include "Components/Base/Linear/vxLinearPlane.h"
#include "Components/Base/Linear/vxLinearProjMatrixFlt.h"
#include "Components/Base/Linear/vxLinearRange.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace vxLinear;

namespace {

using std::numbers::pi;

// The tolerance is absolute and applies to each coordinate alone, so it suits values near 1; a
// tolerance of 0 asks for equal numbers.
void expectNear(const Point& p, const Point& q, double tol = 1e-12)
{
    EXPECT_NEAR(p.mX, q.mX, tol);
    EXPECT_NEAR(p.mY, q.mY, tol);
    EXPECT_NEAR(p.mZ, q.mZ, tol);
}

void expectNear(const Vector& v, const Vector& w, double tol = 1e-12)
{
    expectNear(v.asPoint(), w.asPoint(), tol);
}

// Rows 0 to 2 are the images of the axes and row 3 is the translation. The fourth column of an
// affine matrix is not stored, hence three columns.
void expectNear(const AffineMatrix& a, const AffineMatrix& b, double tol = 1e-12)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(a.m[i][j], b.m[i][j], tol) << "at " << i << "," << j;
}

// The rows are where the x, y and z axes go, and `t` is where the origin goes: Point(1, 0, 0)
// lands on `x + t`. `setFrame` takes the origin first, so the order changes here.
AffineMatrix fromRows(const Vector& x, const Vector& y, const Vector& z, const Vector& t)
{
    AffineMatrix m;
    m.setFrame(t.asPoint(), x, y, z);
    return m;
}

// A few transforms with rotation, non-uniform scale, shear and translation.
std::vector<AffineMatrix> sampleMatrices()
{
    // Since later calls act first, a point is scaled, then turned about x, then moved.
    AffineMatrix a;
    a.translate(1, -2, 3);
    a.rotateX(0.3);
    a.scale(2, 0.5, 1.5);

    AffineMatrix b;
    b.rotate(1.1, Normal(1, 2, -1));
    b.translate(Vector(-4, 0, 2));

    const AffineMatrix shear = fromRows({1, 0.5, 0}, {0, 1, -0.25}, {0.3, 0, 1}, {5, 6, 7});
    // Swaps x and y and scales z by -3. The zero at the top left means inversion cannot start from
    // the first row as it stands. Every sample has to stay invertible, and tests pick samples by
    // index, so new ones belong at the end.
    const AffineMatrix mirrorAndSwap = fromRows({0, 1, 0}, {1, 0, 0}, {0, 0, -3}, {1, 1, 1});
    return {a, b, shear, mirrorAndSwap};
}

}  // namespace

TEST(vxLinearAffineMatrix, BuildingOperationsActBeforeTheHeldTransform)
{
    AffineMatrix m;
    m.translate(1, 0, 0);
    m.rotateZ(pi / 2);
    // The turn takes (1, 0, 0) to (0, 1, 0) and the shift then gives (1, 1, 0); the other order
    // would give (0, 2, 0). A vector is not shifted at all.
    expectNear(Point(1, 0, 0) * m, Point(1, 1, 0));
    expectNear(Vector(1, 0, 0) * m, Vector(0, 1, 0));

    AffineMatrix s;
    s.translate(1, 2, 3);
    s.scale(2, 3, 4);
    expectNear(Point(1, 1, 1) * s, Point(3, 5, 7));
    // The new scale acts first, halving (2, 2, 2) to (1, 1, 1), which the earlier steps take to
    // (3, 5, 7) as before.
    s.scale(0.5);
    expectNear(Point(2, 2, 2) * s, Point(3, 5, 7));
}

TEST(vxLinearAffineMatrix, AxisRotationsAreRightHandedAndAgreeWithTheGeneralRotation)
{
    struct Case {
        void (AffineMatrix::*rotate)(double);
        Normal axis;
        Vector from, to;
    };
    // A right-handed quarter turn takes y to z, z to x and x to y, each about the remaining axis.
    const Case cases[] = {
        {&AffineMatrix::rotateX, Normal::x, Vector::y, Vector::z},
        {&AffineMatrix::rotateY, Normal::y, Vector::z, Vector::x},
        {&AffineMatrix::rotateZ, Normal::z, Vector::x, Vector::y},
    };
    for (const Case& c : cases) {
        AffineMatrix quarter;
        (quarter.*c.rotate)(pi / 2);
        expectNear(c.from * quarter, c.to);

        // Starting from a matrix that already turns, scales and shifts also checks the side on
        // which the rotation is multiplied; from the identity both sides would agree.
        AffineMatrix held = sampleMatrices()[0], general = held;
        (held.*c.rotate)(0.7);
        general.rotate(0.7, c.axis);
        expectNear(held, general);
    }
}

// `m.preMult(a)` gives `a * m`, while `m *= b` gives `m * b`. The samples used do not commute, so
// mixing up the two would fail.
TEST(vxLinearAffineMatrix, ProductsComposeInOrder)
{
    const auto samples = sampleMatrices();
    const AffineMatrix& a = samples[0];
    const AffineMatrix& b = samples[2];
    const Point p(0.3, -1.2, 2.5);
    expectNear(p * (a * b), (p * a) * b);

    AffineMatrix m = b;
    m.preMult(a);
    expectNear(m, a * b);

    AffineMatrix self = a;
    // The argument is the object being written, so the product must not read entries it has
    // already replaced. The same holds for `square *= square` below.
    self.preMult(self);
    expectNear(self, a * a);

    AffineMatrix result;
    b.preMult(result, a);
    expectNear(result, a * b);

    AffineMatrix post = a;
    post *= b;
    expectNear(post, a * b);
    AffineMatrix square = a;
    square *= square;
    expectNear(square, a * a);
}

TEST(vxLinearAffineMatrix, InverseUndoesTheTransform)
{
    for (const AffineMatrix& m : sampleMatrices()) {
        AffineMatrix inv = m;
        ASSERT_TRUE(inv.invert());
        // Both orders are tried, as the inverse has to work from either side.
        expectNear(m * inv, AffineMatrix::Identity);
        expectNear(inv * m, AffineMatrix::Identity);
        // With tolerance 0 the two functions must give the very same numbers.
        expectNear(m.inverse(), inv, 0.0);
    }
}

TEST(vxLinearAffineMatrix, InversionPivotsThroughRowSwaps)
{
    // The first diagonal entry is 0, so a pivot is found only by exchanging rows. The inverse
    // swaps x and y again and shifts by the negated, swapped translation: (1, 2, 3) becomes (-2,
    // -1, -3).
    AffineMatrix m = fromRows({0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {1, 2, 3});
    ASSERT_TRUE(m.invert());
    EXPECT_EQ(m, fromRows({0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {-2, -1, -3}));
}

TEST(vxLinearAffineMatrix, SingularMatricesAreLeftUnchanged)
{
    AffineMatrix flat;
    flat.translate(1, 2, 3);
    flat.scale(0, 1, 1);
    AffineMatrix tiny;
    tiny.scale(1e-13);  // the pivot bound is absolute
    AffineMatrix small;
    // Together with `tiny` this brackets the pivot bound between 1e-13 and 1e-11. The determinant
    // here is about 1e-33, so a bound of that size on the determinant would refuse it.
    small.scale(1e-11);

    for (const AffineMatrix& singular : {flat, tiny}) {
        AffineMatrix m = singular;
        EXPECT_FALSE(m.invert());
        EXPECT_EQ(m, singular);
        // `inverse()` hands back the matrix itself when there is no inverse, so a caller who must
        // know has to use the result of `invert()`.
        EXPECT_EQ(singular.inverse(), singular);
    }
    EXPECT_TRUE(small.invert());
    // `small` was inverted in place by the line above and now scales by 1e11.
    expectNear(Point(1e-11, 0, 0) * small, Point(1, 0, 0));
}

TEST(vxLinearAffineMatrix, NormalMatrix)
{
    bool ok = false;
    AffineMatrix two(2.0);
    two.translate(5, 5, 5);
    // The result is the inverse transpose of the 3x3 part, and the translation is dropped, as
    // normals do not move.
    EXPECT_EQ(two.normalMatrix(ok), AffineMatrix(0.5));
    EXPECT_TRUE(ok);

    AffineMatrix flip;
    flip.scale(-1, 1, 1);
    AffineMatrix expected;
    // The inverse transpose of the flip is the flip itself, (-1, 1, 1). The expected matrix is its
    // negative: a transform with a negative determinant also turns the normal round.
    expected.scale(1, -1, -1);
    EXPECT_EQ(flip.normalMatrix(ok), expected);
    EXPECT_TRUE(ok);

    AffineMatrix singular;
    singular.translate(1, 2, 3);
    singular.scale(1, 0, 1);
    // On failure the matrix comes back whole, translation included, and only `ok` tells it from a
    // real result.
    EXPECT_EQ(singular.normalMatrix(ok), singular);
    EXPECT_FALSE(ok);

    // Under a non-uniform scale, the transformed normal stays perpendicular
    // to the transformed surface.
    const AffineMatrix shear = sampleMatrices()[2];
    const Vector tangent(1, -1, 0);
    const Vector normal(1, 1, 0.5);
    ASSERT_EQ(dot(tangent, normal), 0.0);
    EXPECT_NEAR(dot(tangent * shear, normal * shear.normalMatrix(ok)), 0.0, 1e-12);
}

TEST(vxLinearAffineMatrix, Determinant)
{
    EXPECT_EQ(AffineMatrix(2.0).det3x3(), 8.0);
    // The swap of two axes gives -1, and the translation of 9s plays no part.
    EXPECT_EQ(fromRows({0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {9, 9, 9}).det3x3(), -1.0);
    // Expanded along the first row: 1 * (0 - 24) - 2 * (0 - 20) + 3 * (0 - 5) = 1.
    EXPECT_NEAR(fromRows({1, 2, 3}, {0, 1, 4}, {5, 6, 0}, {}).det3x3(), 1.0, 1e-15);
}

TEST(vxLinearAffineMatrix, RotateFromTo)
{
    const AffineMatrix held = sampleMatrices()[1];
    AffineMatrix same = held;
    // Equal directions give no axis to turn about, so the held matrix must come through untouched,
    // to the last bit.
    same.rotate(Normal(1, 2, 3), Normal(1, 2, 3));
    EXPECT_EQ(same, held);

    AffineMatrix flip;
    // Opposite directions have a zero cross product, and any perpendicular axis would do. The test
    // fixes the choice: a half turn about -y, which negates x and z.
    flip.rotate(Normal::z, -Normal::z);
    AffineMatrix expected;
    expected.rotate(pi, -Normal::y);
    expectNear(flip, expected, 0.0);
    expectNear(Vector(0, 0, 1) * flip, Vector(0, 0, -1));
    expectNear(Vector(1, 0, 0) * flip, Vector(-1, 0, 0));

    // The constructor scales both to unit length; a rotation keeps lengths and could not take a
    // vector of length √2 to one of length √5.
    const Normal from(1, 1, 0), to(0, 1, 2);
    AffineMatrix turn;
    turn.rotate(from, to);
    expectNear(from.asVector() * turn, to.asVector());
}

TEST(vxLinearAffineMatrix, RotateAboutALineKeepsItsPointsFixed)
{
    const Line line(Point(1, 2, 0), Normal::z);
    AffineMatrix m;
    m.rotate(pi / 2, line);
    expectNear(line.eval(5.0) * m, line.eval(5.0));
    // The point lies at (1, 0, 0) from the line, which a quarter turn makes (0, 1, 0), giving (1,
    // 3, 0).
    expectNear(Point(2, 2, 0) * m, Point(1, 3, 0));
}

TEST(vxLinearAffineMatrix, Mirror)
{
    AffineMatrix m;
    m.mirror(Plane(Point(0, 0, 1), Normal::z));
    // Mirroring in z = 1 takes z = 3 to 2 * 1 - 3 = -1. A mirror reverses handedness, hence the
    // negative determinant.
    expectNear(Point(1, 2, 3) * m, Point(1, 2, -1));
    EXPECT_LT(m.det3x3(), 0.0);

    AffineMatrix slanted;
    slanted.mirror(Plane(Point(1, 0, 0), Normal(1, 1, 0)));
    // The plane is x + y = 1. The foot of the perpendicular from the z axis is at (0.5, 0.5), so
    // the image lies twice as far, at (1, 1), with z unchanged.
    expectNear(Point(0, 0, 5) * slanted, Point(1, 1, 5));
}

TEST(vxLinearAffineMatrix, FrameRoundTrip)
{
    AffineMatrix m;
    m.setFrame(Point(1, 2, 3), Vector(0, 1, 0), Vector(-1, 0, 0), Vector(0, 0, 1));
    Point o;
    Vector x, y, z;
    m.getFrame(o, x, y, z);
    // The frame is stored and handed back without arithmetic, so exact equality holds.
    EXPECT_EQ(o, Point(1, 2, 3));
    EXPECT_EQ(x, Vector(0, 1, 0));
    EXPECT_EQ(y, Vector(-1, 0, 0));
    EXPECT_EQ(z, Vector(0, 0, 1));
    EXPECT_EQ(m.getTranslate(), Vector(1, 2, 3));
}

TEST(vxLinearAffineMatrix, TransformsBoxes)
{
    AffineMatrix m;
    m.rotateZ(pi / 4);
    const Range3d box = Range3d(Point(0, 0, 0), Point(1, 1, 1)) * m;
    const double h = std::sqrt(0.5);
    // All the corners count, not just the two extreme ones: (1, 0) goes to (h, h) and (0, 1) to
    // (-h, h), which set the width, while (1, 1) goes to (0, 2h).
    expectNear(box.min(), Point(-h, 0, 0));
    expectNear(box.max(), Point(h, 2 * h, 1));
    // An unbounded range has no corners to transform and must stay unbounded.
    EXPECT_TRUE((Range3d() * m).isUnbounded());
}

TEST(vxLinearAffineMatrix, TransformsLinesAndPlanes)
{
    AffineMatrix m;
    m.translate(0, 0, 1);
    m.scale(1, 4, 1);
    const ParamLine line = ParamLine(Point(0, 1, 0), Vector(0, 1, 0)) * m;
    EXPECT_EQ(line.mOrigin, Point(0, 4, 1));
    // The direction is stretched with the space and not brought back to unit length, so a
    // parameter on the old line still names the matching point on the new one.
    EXPECT_EQ(line.mDirection, Vector(0, 4, 0));

    // A slanted plane under a non-uniform scale: its normal must stay
    // perpendicular to the transformed directions.
    const ParamPlane plane(Point(0, 0, 0), Vector(1, 1, 0), Vector(0, 0, 1), false);
    const ParamPlane moved = plane * m;
    EXPECT_TRUE(moved.mNormal.isValid());
    EXPECT_NEAR(dot(moved.mNormal, moved.mU), 0.0, 1e-12);
    // (0, 0, 1) lies in the plane, and this transform leaves it as it is: z is not scaled and
    // vectors are not shifted.
    EXPECT_NEAR(dot(moved.mNormal, Vector(0, 0, 1) * m), 0.0, 1e-12);
    EXPECT_NEAR(dot(moved.mU, moved.mV), 0.0, 1e-12);
    EXPECT_EQ(moved.mOrigin, Point(0, 0, 1));
}

TEST(vxLinearAffineMatrix2, BuildsInvertsAndTransformsRectangles)
{
    AffineMatrix2 m;
    m.translate(1, 2);
    m.scale(2, 3);
    EXPECT_EQ(Point2(1, 1) * m, Point2(3, 5));

    AffineMatrix2 inv = m.inverse();
    const Point2 back = (Point2(0.5, -2) * m) * inv;
    EXPECT_NEAR(back.mX, 0.5, 1e-15);
    EXPECT_NEAR(back.mY, -2, 1e-15);

    AffineMatrix2 singular;
    singular.scale(1, 0);
    const AffineMatrix2 before = singular;
    EXPECT_FALSE(singular.invert());
    EXPECT_EQ(singular, before);

    AffineMatrix2 post = m;
    post *= AffineMatrix2(2.0);
    // The product on the right acts last: (1, 1) goes to (3, 5) and is then doubled. Scaling first
    // would give (5, 8).
    EXPECT_EQ(Point2(1, 1) * post, Point2(6, 10));

    const Range2d box = Range2d(0, 0, 1, 1) * m;
    EXPECT_EQ(box, Range2d(1, 2, 3, 5));
    EXPECT_TRUE((Range2d() * m).isUnbounded());
}

TEST(vxLinearProjMatrix, AgreesWithTheAffineMatrixAndInverts)
{
    for (const AffineMatrix& a : sampleMatrices()) {
        const ProjMatrix p(a);
        const HPoint h = Point(0.5, 1.5, -2) * p;
        // An affine matrix has 0, 0, 0, 1 as its last column, so w stays 1, and dropping that
        // column on the way back loses nothing.
        EXPECT_EQ(h.mW, 1.0);
        expectNear(Point(h), Point(0.5, 1.5, -2) * a);
        EXPECT_EQ(AffineMatrix(Promise(), p), a);

        ProjMatrix inv = p;
        ASSERT_TRUE(inv.invert());
        const ProjMatrix id = p * inv;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                EXPECT_NEAR(id.m[i][j], i == j ? 1.0 : 0.0, 1e-12);
    }
}

TEST(vxLinearProjMatrix, PerspectiveDivideAndProducts)
{
    // w = −z: a point twice as far lands half as far from the centre.
    ProjMatrix persp(1.0);
    // The last column makes w: this entry feeds in -z, and clearing the one below removes the
    // constant 1. Turning the result into a Point divides by w, so (2, 2, -2) has w = 2 and lands
    // at x = 1.
    persp.m[2][3] = -1.0;
    persp.m[3][3] = 0.0;
    const Point near(Point(2, 2, -1) * persp);
    const Point far(Point(2, 2, -2) * persp);
    EXPECT_EQ(near.mX, 2.0);
    EXPECT_EQ(far.mX, 1.0);

    ProjMatrix singular(1.0);
    // This leaves the last row all zero, so there is no inverse.
    singular.m[3][3] = 0.0;
    const ProjMatrix before = singular;
    EXPECT_FALSE(singular.invert());
    EXPECT_EQ(singular, before);
    EXPECT_EQ(before.inverse(), before);

    const ProjMatrix a{sampleMatrices()[0]};
    ProjMatrix m = persp;
    m.preMult(a);
    EXPECT_EQ(m, a * persp);
    ProjMatrix result;
    persp.preMult(result, a);
    EXPECT_EQ(result, a * persp);
    const HPoint h(1, 2, 3, 1);
    const HPoint viaProduct = h * (a * persp);
    const HPoint stepwise = (h * a) * persp;
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(viaProduct[i], stepwise[i], 1e-12);
}

TEST(vxLinearMatrixFlt, RoundedTwins)
{
    AffineMatrix a;
    a.translate(0.1, 0.2, 0.3);
    a.rotateY(0.4);
    const AffineMatrixFlt f(a);
    // `rotateY` acts before the shift and leaves the translation row alone, so the entry is simply
    // 0.1 rounded to float.
    EXPECT_EQ(f.m[3][0], 0.1f);
    EXPECT_TRUE(equivalent(AffineMatrixFlt(AffineMatrix(f)), f, 1e-7f));
    EXPECT_FALSE(equivalent(f, AffineMatrixFlt::Identity, 0.05f));
    const PointFlt p = PointFlt(1, 2, 3) * f;
    const Point q = Point(1, 2, 3) * a;
    // The float product rounds at every step while the double one is rounded once at the end,
    // hence the wider tolerance.
    EXPECT_TRUE(equivalent(p, PointFlt(q), 1e-6f));

    const ProjMatrixFlt fromAffine(a);
    ProjMatrixFlt fromFloat(f);
    // Going through the float affine matrix or straight from the double one must round to the same
    // entries.
    EXPECT_EQ(fromAffine, fromFloat);
    EXPECT_EQ(fromAffine.m[3][3], 1.0f);
    EXPECT_EQ(fromAffine.m[0][3], 0.0f);
    EXPECT_EQ(AffineMatrixFlt(Promise(), fromAffine), f);
    EXPECT_EQ(ProjMatrixFlt(ProjMatrix(a)), fromAffine);

    fromFloat = ProjMatrix(2.0);
    EXPECT_EQ(fromFloat, ProjMatrixFlt(2.0f));
    EXPECT_TRUE(equivalent(fromFloat, ProjMatrixFlt(2.0f + 1e-7f), 1e-6f));
    // The diagonals are 2 and 1, a difference of 1 against a tolerance of 0.5.
    EXPECT_FALSE(equivalent(fromFloat, ProjMatrixFlt::Identity, 0.5f));
}
