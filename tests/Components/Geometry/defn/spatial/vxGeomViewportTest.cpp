/*
 * Checks a viewport through its public interface: the stored rectangle and depth range, the
 * transforms derived from them, containment and equality. Most tests start from one rectangle with
 * its origin at (10, 20) and size 100 by 50, so it covers x 10 to 110 and y 20 to 70. Points stand
 * on the left of the matrices, so a product such as p * toNdc * pick applies toNdc first. The pick
 * test relies on that order, since the pick matrix works on normalised coordinates and not on
 * pixels.
 */
#include "Components/Geometry/defn/spatial/vxGeomViewport.h"

#include "Components/Base/Linear/vxLinearAffineMatrix.h"
#include "Components/Base/Linear/vxLinearAffineMatrix2.h"
#include "Components/Base/Linear/vxLinearRange.h"
#include "Components/Base/Linear/vxLinearTuple2.h"

#include <gtest/gtest.h>

namespace {

void expectNearViewport(const vxLinear::Point& a, const vxLinear::Point& b)
{
    EXPECT_NEAR(a.mX, b.mX, 1e-12);
    EXPECT_NEAR(a.mY, b.mY, 1e-12);
    EXPECT_NEAR(a.mZ, b.mZ, 1e-12);
}

vxGeom::Viewport sample()
{
    vxGeom::Viewport v;
    v.setOrigin(10.0, 20.0);
    v.setSize(100.0, 50.0);
    return v;
}

TEST(vxGeomViewport, DefaultsAndAccessors)
{
    vxGeom::Viewport v;
    vxLinear::Tuple2 origin, size;
    double dn, df;
    v.getOrigin(origin);
    v.getSize(size);
    v.getDepthRange(dn, df);
    EXPECT_EQ(origin, vxLinear::Tuple2(0.0, 0.0));
    EXPECT_EQ(size, vxLinear::Tuple2(1.0, 1.0));
    EXPECT_EQ(dn, 0.0);
    EXPECT_EQ(df, 1.0);

    v.setOrigin(vxLinear::Tuple2(3.0, 4.0));
    v.setSize(vxLinear::Tuple2(6.0, 8.0));
    vxLinear::Point2 c;
    v.getCenter(c);
    // The centre is the origin plus half the size: 3 + 6 / 2 = 6 and 4 + 8 / 2 = 8.
    EXPECT_EQ(c, vxLinear::Point2(6.0, 8.0));
}

TEST(vxGeomViewport, ViewTransformMapsTheNormalisedCubeAndBack)
{
    const vxGeom::Viewport v = sample();
    vxLinear::AffineMatrix toPixels, toNdc;
    v.getViewTransform(toPixels);
    v.getInverseViewTransform(toNdc);
    const vxLinear::Point lo(-1.0, -1.0, -1.0), hi(1.0, 1.0, 1.0);
    // With the default depth range of 0 to 1, z is remapped along with x and y: -1 goes to 0 and 1
    // goes to 1.
    expectNearViewport(lo * toPixels, vxLinear::Point(10.0, 20.0, 0.0));
    expectNearViewport(hi * toPixels, vxLinear::Point(110.0, 70.0, 1.0));
    expectNearViewport(vxLinear::Point(10.0, 20.0, 0.0) * toNdc, lo);
    expectNearViewport(vxLinear::Point(110.0, 70.0, 1.0) * toNdc, hi);

    vxLinear::AffineMatrix2 toNdc2;
    v.getInverseViewTransform(toNdc2);
    const vxLinear::Point2 mid = vxLinear::Point2(60.0, 45.0) * toNdc2;
    EXPECT_NEAR(mid.mX, 0.0, 1e-12);
    EXPECT_NEAR(mid.mY, 0.0, 1e-12);

    vxGeom::Viewport passDepth = v;
    // A depth range of -1 to 1 equals the normalised range, so z has to come through unchanged;
    // under the default range 0.3 would become 0.65.
    passDepth.setDepthRange(-1.0, 1.0);
    passDepth.getViewTransform(toPixels);
    EXPECT_NEAR((vxLinear::Point(0.0, 0.0, 0.3) * toPixels).mZ, 0.3, 1e-15);
}

TEST(vxGeomViewport, ContainsIncludesEveryEdge)
{
    const vxGeom::Viewport v = sample();
    for (const vxLinear::Point2 p :
         {vxLinear::Point2(10, 40), vxLinear::Point2(110, 40), vxLinear::Point2(50, 20), vxLinear::Point2(50, 70)})
        EXPECT_TRUE(v.contains(p)) << p.mX << ", " << p.mY;
    for (const vxLinear::Point2 p : {vxLinear::Point2(9.999, 40), vxLinear::Point2(110.001, 40),
                                     vxLinear::Point2(50, 19.999), vxLinear::Point2(50, 70.001)})
        EXPECT_FALSE(v.contains(p)) << p.mX << ", " << p.mY;
}

TEST(vxGeomViewport, PickTransformMapsTheRectangleOntoTheNormalisedSquare)
{
    const vxGeom::Viewport v = sample();
    vxLinear::AffineMatrix pick;
    // Picking the whole viewport must change nothing, and the comparison with the identity is made
    // without a tolerance.
    v.getPickTransform(vxLinear::Range2d(10.0, 20.0, 110.0, 70.0), pick);
    EXPECT_EQ(pick, vxLinear::AffineMatrix());

    // The rectangle (30, 25)–(40, 35), in normalised coordinates of the viewport.
    vxLinear::AffineMatrix toNdc, toPixels;
    v.getInverseViewTransform(toNdc);
    v.getViewTransform(toPixels);
    v.getPickTransform(vxLinear::Range2d(30.0, 25.0, 40.0, 35.0), pick);
    // In normalised x the rectangle runs from -0.6 to -0.4, so the pick matrix must move its
    // centre -0.5 to 0 and scale by 100 / 10 = 10. Pixel depth 0.5 is normalised 0, which the pick
    // leaves alone.
    expectNearViewport(vxLinear::Point(30.0, 25.0, 0.5) * toNdc * pick, vxLinear::Point(-1.0, -1.0, 0.0));
    expectNearViewport(vxLinear::Point(40.0, 35.0, 0.5) * toNdc * pick, vxLinear::Point(1.0, 1.0, 0.0));

    // No width: x is scaled by the viewport width alone, centred on the line.
    v.getPickTransform(vxLinear::Range2d(30.0, 25.0, 30.0, 35.0), pick);
    EXPECT_EQ(pick.m[0][0], 100.0);
    EXPECT_NEAR((vxLinear::Point(30.0, 25.0, 0.5) * toNdc * pick).mX, 0.0, 1e-12);
}

TEST(vxGeomViewport, EqualityToleratesRounding)
{
    const vxGeom::Viewport v = sample();
    vxGeom::Viewport w = v;
    // The two offsets bracket the tolerance: a difference of 1e-13 still compares equal, while
    // 1e-11 does not, in the size here and in the depth range below.
    w.setSize(100.0, 50.0 + 1e-13);
    EXPECT_TRUE(v == w);
    w.setSize(100.0, 50.0 + 1e-11);
    EXPECT_FALSE(v == w);
    w = v;
    w.setDepthRange(0.0, 1.0 + 1e-11);
    EXPECT_FALSE(v == w);
}

}  // namespace
