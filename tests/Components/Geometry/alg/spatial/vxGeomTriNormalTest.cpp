/*
 * Checks the normal of a triangle given as three points or as indices into packed float positions:
 * its side follows the winding, and collinear corners give the z axis or an invalid normal.
 */
#include "Components/Geometry/alg/spatial/vxGeomTriNormal.h"

#include <gtest/gtest.h>

namespace {

using vxLinear::Point;

TEST(vxGeomTriNormal, CounterClockwiseFacesViewerAndDegenerateFallsBack)
{
    const Point a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
    const vxLinear::Normal up = vxGeom::triNormal(a, b, c, false);
    EXPECT_TRUE(up.isValid());
    EXPECT_DOUBLE_EQ(up.mZ, 1.0);
    EXPECT_DOUBLE_EQ(vxGeom::triNormal(a, c, b, false).mZ, -1.0);

    // d lies on the line through a and b, so the cross product is zero.
    const Point d(2, 0, 0);
    EXPECT_FALSE(vxGeom::triNormal(a, b, d, false).isValid());
    const vxLinear::Normal fallback = vxGeom::triNormal(a, b, d, true);
    EXPECT_TRUE(fallback.isValid());
    EXPECT_EQ(fallback, vxLinear::Normal::z);
}

TEST(vxGeomTriNormal, MeshFormReadsFloatPositionsByIndex)
{
    // Vertex 0 is a decoy: indices off by one would read it and change the normal.
    const float positions[] = {9, 9, 9, 0, 0, 0, 0, 0, 1, 0, 1, 0};
    const int tri[3] = {1, 3, 2};  // (0,0,0), (0,1,0), (0,0,1): normal +x
    const vxLinear::Normal n = vxGeom::meshTriNormal(positions, tri);
    EXPECT_DOUBLE_EQ(n.mX, 1.0);
    const int collinear[3] = {1, 1, 2};
    EXPECT_EQ(vxGeom::meshTriNormal(positions, collinear), vxLinear::Normal::z);
}

}  // namespace
