/*
 * Checks the conversion between an angle-and-aspect view description and an eye-space frustum in
 * both directions. Each test fills a frustum, inspects its frame corners and distances, then
 * converts it back into an AngleAspect that starts with different values, so stale fields would
 * show. Angles are in radians and span the full vertical opening: the frame's top is tan(angle /
 * 2) times the near distance, and its right edge is that times the aspect ratio.
 */
#include "Components/Geometry/defn/spatial/vxGeomAngleAspect.h"

#include "Components/Base/Linear/impl/vxLinear.h"
#include "Components/Base/Linear/vxLinearTuple2.h"
#include "Components/Geometry/defn/spatial/vxGeomEyeSpaceFrustum.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(vxGeomAngleAspect, DefaultGivesFiftyFiveDegreeFrustumAndBack)
{
    EXPECT_DOUBLE_EQ(vxGeom::defaultAOV, vxLinear::toRadians(55.0));

    vxGeom::EyeSpaceFrustum f;
    vxGeom::AngleAspect().getEyeSpaceFrustum(f);
    vxLinear::Tuple2 lb, rt;
    f.getFrame(lb, rt);
    // Half of 55 degrees is 27.5, and tan(27.5 degrees) times near distance 1 is 0.5205671.
    EXPECT_NEAR(rt.mSecond, 0.5205671, 1e-7);
    EXPECT_DOUBLE_EQ(rt.mFirst, rt.mSecond);
    EXPECT_DOUBLE_EQ(lb.mFirst, -rt.mFirst);
    EXPECT_DOUBLE_EQ(lb.mSecond, -rt.mSecond);
    EXPECT_EQ(f.getNearDist(), 1.0);
    EXPECT_EQ(f.getFarDist(), 100.0);
    EXPECT_FALSE(f.getOrthographic());

    vxGeom::AngleAspect back(0.0, 0.0, 0.0, 0.0);
    f.getAngleAspect(back);
    EXPECT_NEAR(back.getAngleOfViewRad(), vxLinear::toRadians(55.0), 1e-12);
    EXPECT_NEAR(back.getAspectRatio(), 1.0, 1e-12);
    EXPECT_EQ(back.getNearDist(), 1.0);
    EXPECT_EQ(back.getFarDist(), 100.0);
}

TEST(vxGeomAngleAspect, AspectWidensTheFrameAndSurvivesTheRoundTrip)
{
    const vxGeom::AngleAspect aa(vxLinear::toRadians(40.0), 1.5, 2.0, 30.0);
    vxGeom::EyeSpaceFrustum f;
    // Set first, so the check below shows that the conversion clears the flag.
    f.setOrthographic(true);
    aa.getEyeSpaceFrustum(f);
    EXPECT_FALSE(f.getOrthographic());
    vxLinear::Tuple2 lb, rt;
    f.getFrame(lb, rt);
    const double h = std::tan(vxLinear::toRadians(20.0)) * 2.0;
    EXPECT_DOUBLE_EQ(rt.mSecond, h);
    EXPECT_DOUBLE_EQ(rt.mFirst, h * 1.5);

    vxGeom::AngleAspect back;
    f.getAngleAspect(back);
    EXPECT_NEAR(back.getAngleOfViewRad(), aa.getAngleOfViewRad(), 1e-12);
    EXPECT_NEAR(back.getAspectRatio(), 1.5, 1e-12);
    EXPECT_EQ(back.getNearDist(), 2.0);
    EXPECT_EQ(back.getFarDist(), 30.0);
}

}  // namespace
