/*
 * Builds rays from an origin and a direction and checks what the constructor derives from them:
 * reciprocals, slab indices and starting parameters.
 */
#include "Components/Geometry/alg/spatial/vxGeomRay.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace {

TEST(vxGeomRay, InverseDirectionAndSlabsFollowTheSigns)
{
    const vxGeom::Ray ray(vxLinear::PointFlt(1, 2, 3), vxLinear::Vector(0.0, -4.0, 3.0));
    EXPECT_EQ(ray.mOrigin[1], 2.0f);
    EXPECT_EQ(ray.mDirection[2], 3.0);

    // A positive zero divides to +infinity and takes a positive direction's slabs.
    EXPECT_TRUE(std::isinf(ray.mInvDirection[0]) && ray.mInvDirection[0] > 0);
    EXPECT_EQ(ray.mInvDirection[1], -0.25f);
    EXPECT_EQ(ray.mInvDirection[2], float(1.0 / 3.0));  // divided in double, then rounded
    // Slots 2i and 2i + 1 hold i and i + 3 for axis i, swapped for a negative direction: y = -4
    // gives 4, 1.
    const int slabs[6] = {0, 3, 4, 1, 2, 5};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(ray.mSlab[i], slabs[i]) << i;

    EXPECT_EQ(ray.mTMax, double(FLT_MAX));
    EXPECT_EQ(ray.mTNear, 0.0);
    EXPECT_EQ(ray.mTFar, 0.0);
}

TEST(vxGeomRay, NegativeZeroTakesTheNegativeSlabs)
{
    // -0.0 < 0 is false; the sign shows in the reciprocal, minus infinity.
    const vxGeom::Ray ray(vxLinear::PointFlt(), vxLinear::Vector(-0.0, 1.0, 1.0));
    EXPECT_TRUE(std::isinf(ray.mInvDirection[0]) && ray.mInvDirection[0] < 0);
    EXPECT_EQ(ray.mSlab[0], 3);
    EXPECT_EQ(ray.mSlab[1], 0);
}

}  // namespace
