/*
 * Checks a frustum's stored values (the frame on the near plane, the near and far distances and
 * the projection kind) against what is derived from them: angle and aspect, projection matrix, and
 * the height or plane at a given depth. Points are in eye space looking down −z, so depth 8
 * appears as z = −8. Several cases share offCentre, whose lopsided frame exposes sign and centring
 * mistakes that a symmetric one would hide, and compare its perspective and orthographic forms.
 */
#include "Components/Geometry/defn/spatial/vxGeomEyeSpaceFrustum.h"

#include "Components/Base/Linear/impl/vxLinear.h"
#include "Components/Base/Linear/vxLinearPlane.h"
#include "Components/Base/Linear/vxLinearProjMatrix.h"
#include "Components/Base/Linear/vxLinearTuple2.h"
#include "Components/Geometry/defn/spatial/vxGeomAngleAspect.h"

#include <gtest/gtest.h>

namespace {

// Normalised device coordinates of an eye-space point.
vxLinear::Point toNdc(const vxGeom::EyeSpaceFrustum& f, const vxLinear::Point& eye, bool openFar)
{
    vxLinear::ProjMatrix m;
    f.getMatrix(m, openFar);
    // Converting the homogeneous product to a Point divides by w, which in perspective grows with
    // depth.
    return vxLinear::Point(eye * m);
}

vxGeom::EyeSpaceFrustum offCentre(bool orthographic)
{
    vxGeom::EyeSpaceFrustum f;
    // Width 2 and height 1, centred on (0.5, 0.25) instead of the axis.
    f.setFrame(vxLinear::Tuple2(-0.5, -0.25), vxLinear::Tuple2(1.5, 0.75));
    // Passing false keeps the frame just set; with true the move of near from 1 to 2 would double
    // it.
    f.setDepthRange(2.0, 40.0, false);
    f.setOrthographic(orthographic);
    return f;
}

TEST(vxGeomEyeSpaceFrustum, DefaultIsNinetyDegrees)
{
    vxGeom::AngleAspect aa;
    vxGeom::EyeSpaceFrustum().getAngleAspect(aa);
    // The default frame reaches 1 to each side at near distance 1, and 2·atan(1 / 1) is 90°.
    EXPECT_NEAR(aa.getAngleOfViewRad(), vxLinear::toRadians(90.0), 1e-12);
    EXPECT_EQ(aa.getAspectRatio(), 1.0);
}

TEST(vxGeomEyeSpaceFrustum, SetDepthRangeKeepsTheAngleOnlyWhenAskedAndPerspective)
{
    vxGeom::EyeSpaceFrustum kept;
    kept.setDepthRange(2.0, 50.0, true);
    vxLinear::Tuple2 lb, rt;
    kept.getFrame(lb, rt);
    // Near goes from 1 to 2, so the frame doubles from ±1 to ±2 and the ratio that fixes the angle
    // stays 1.
    EXPECT_EQ(lb, vxLinear::Tuple2(-2.0, -2.0));
    EXPECT_EQ(rt, vxLinear::Tuple2(2.0, 2.0));
    EXPECT_EQ(kept.getNearDist(), 2.0);
    EXPECT_EQ(kept.getFarDist(), 50.0);
    vxGeom::AngleAspect aa;
    kept.getAngleAspect(aa);
    EXPECT_NEAR(aa.getAngleOfViewRad(), vxLinear::toRadians(90.0), 1e-12);

    vxGeom::EyeSpaceFrustum narrowed;
    narrowed.setDepthRange(2.0, 50.0, false);
    narrowed.getFrame(lb, rt);
    EXPECT_EQ(rt, vxLinear::Tuple2(1.0, 1.0));
    narrowed.getAngleAspect(aa);
    // The same frame at twice the distance gives 2·atan(1 / 2) ≈ 53°.
    EXPECT_LT(aa.getAngleOfViewRad(), vxLinear::toRadians(89.0));

    vxGeom::EyeSpaceFrustum ortho;
    ortho.setOrthographic(true);
    ortho.setDepthRange(2.0, 50.0, true);
    ortho.getFrame(lb, rt);
    // A parallel projection has no angle to keep, so the frame stays as it was although true was
    // passed.
    EXPECT_EQ(rt, vxLinear::Tuple2(1.0, 1.0));
}

TEST(vxGeomEyeSpaceFrustum, FrameCornersAndDepthsMapOntoTheNormalisedCube)
{
    for (bool orthographic : {false, true}) {
        SCOPED_TRACE(orthographic ? "orthographic" : "perspective");
        const vxGeom::EyeSpaceFrustum f = offCentre(orthographic);
        // The far frame of a perspective view is the near frame scaled by far / near.
        const double s = orthographic ? 1.0 : 20.0;
        // Two diagonally opposite corners, one on each depth plane, pin down both scale and offset
        // on all three axes.
        const vxLinear::Point nearLo = toNdc(f, vxLinear::Point(-0.5, -0.25, -2.0), false);
        const vxLinear::Point farHi = toNdc(f, vxLinear::Point(1.5 * s, 0.75 * s, -40.0), false);
        EXPECT_NEAR(nearLo.mX, -1.0, 1e-12);
        EXPECT_NEAR(nearLo.mY, -1.0, 1e-12);
        EXPECT_NEAR(nearLo.mZ, -1.0, 1e-12);
        EXPECT_NEAR(farHi.mX, 1.0, 1e-12);
        EXPECT_NEAR(farHi.mY, 1.0, 1e-12);
        EXPECT_NEAR(farHi.mZ, 1.0, 1e-12);
    }
}

TEST(vxGeomEyeSpaceFrustum, OpenFarPlaneKeepsNearAtMinusOneAndDistancePointsJustInside)
{
    const vxGeom::EyeSpaceFrustum f = offCentre(false);
    EXPECT_NEAR(toNdc(f, vxLinear::Point(0.0, 0.0, -2.0), true).mZ, -1.0, 1e-12);
    const double eps = vxLinear::epsilonTolFlt;
    const double z = toNdc(f, vxLinear::Point(0.0, 0.0, -1e12), true).mZ;
    EXPECT_LT(z, 1.0);
    // The remaining gap to the limit is about 2 · near / distance = 4e-12, well below the
    // tolerance.
    EXPECT_NEAR(z, 1.0 - eps, 1e-9);
    // Beyond the closed far plane the open matrix still keeps the point inside.
    EXPECT_LT(toNdc(f, vxLinear::Point(0.0, 0.0, -400.0), true).mZ, 1.0);
    // With near 2 and far 40 the closed matrix gives 42 / 38 − 160 / (38 · 400) ≈ 1.095 at depth
    // 400.
    EXPECT_GT(toNdc(f, vxLinear::Point(0.0, 0.0, -400.0), false).mZ, 1.0);

    // An orthographic frustum ignores the open flag.
    vxLinear::ProjMatrix closed, open;
    offCentre(true).getMatrix(closed, false);
    offCentre(true).getMatrix(open, true);
    EXPECT_EQ(closed, open);
}

TEST(vxGeomEyeSpaceFrustum, OrthographicMatrixRoundTrips)
{
    const vxGeom::EyeSpaceFrustum f = offCentre(true);
    vxLinear::ProjMatrix m;
    f.getMatrix(m, false);
    // Starts as a default perspective frustum, so the kind, the frame and the distances must all
    // come from the matrix.
    vxGeom::EyeSpaceFrustum back;
    back.setFromOrthographicProjection(m);
    EXPECT_TRUE(back.getOrthographic());
    EXPECT_TRUE(back == f);
    vxLinear::Tuple2 lb, rt;
    back.getFrame(lb, rt);
    EXPECT_NEAR(lb.mFirst, -0.5, 1e-14);
    EXPECT_NEAR(lb.mSecond, -0.25, 1e-14);
    EXPECT_NEAR(rt.mFirst, 1.5, 1e-14);
    EXPECT_NEAR(rt.mSecond, 0.75, 1e-14);
    EXPECT_NEAR(back.getNearDist(), 2.0, 1e-13);
    EXPECT_NEAR(back.getFarDist(), 40.0, 1e-13);
}

TEST(vxGeomEyeSpaceFrustum, HeightAndPlaneAtDepth)
{
    const vxGeom::EyeSpaceFrustum persp = offCentre(false);
    // The frame is 1 high at near distance 2, so depth 8 gives 1 · 8 / 2 = 4; in parallel
    // projection it stays 1.
    EXPECT_DOUBLE_EQ(persp.getHeightAtDepth(8.0), 4.0);
    EXPECT_DOUBLE_EQ(offCentre(true).getHeightAtDepth(8.0), 1.0);

    // Centred on the axis although the frame is not; width keeps the aspect.
    vxLinear::ParamPlane p;
    persp.getPlaneAtDepth(8.0, p);
    // Height 4 and aspect 2 give width 8, hence ±4 and ±2 around the axis.
    EXPECT_EQ(p.eval(0.0, 0.0), vxLinear::Point(-4.0, -2.0, -8.0));
    EXPECT_EQ(p.eval(1.0, 1.0), vxLinear::Point(4.0, 2.0, -8.0));
    EXPECT_NEAR(p.mNormal.mZ, 1.0, 1e-15);

    offCentre(true).getPlaneAtDepth(8.0, p);
    EXPECT_EQ(p.eval(0.0, 0.0), vxLinear::Point(-1.0, -0.5, -8.0));
    EXPECT_EQ(p.eval(1.0, 1.0), vxLinear::Point(1.0, 0.5, -8.0));
}

TEST(vxGeomEyeSpaceFrustum, EqualityToleratesRoundingButNotProjectionChange)
{
    vxGeom::EyeSpaceFrustum a, b;
    // The tolerance on the near distance falls between 1e-13, which still counts as equal, and
    // 1e-11, which does not.
    b.setDepthRange(1.0 + 1e-13, 100.0, false);
    EXPECT_TRUE(a == b);
    b.setDepthRange(1.0 + 1e-11, 100.0, false);
    EXPECT_FALSE(a == b);
    vxGeom::EyeSpaceFrustum c;
    c.setOrthographic(true);
    EXPECT_FALSE(a == c);
}

}  // namespace
