#include "Components/Geometry/alg/spatial/vxGeomPlaneFit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using vxLinear::Point;

TEST(vxGeomPlaneFit, CoplanarSquareGivesItsPlane)
{
    const Point pts[4] = {{0, 0, 2}, {1, 0, 2}, {0, 1, 2}, {1, 1, 2}};
    vxLinear::Plane plane;
    EXPECT_EQ(vxGeom::fit(4, pts, plane), 2);
    EXPECT_EQ(plane.mOrigin, Point(0.5, 0.5, 2));
    EXPECT_NEAR(plane.mNormal.mZ, 1.0, 1e-12);
}

TEST(vxGeomPlaneFit, TiltedPlaneNormalIsRecovered)
{
    // Points on x + y + z = 1.
    const Point pts[4] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {2, -1, 0}};
    vxLinear::Plane plane;
    EXPECT_EQ(vxGeom::fit(4, pts, plane), 2);
    const double k = 1.0 / std::sqrt(3.0);
    EXPECT_NEAR(std::fabs(plane.mNormal.mX), k, 1e-9);
    EXPECT_NEAR(std::fabs(plane.mNormal.mY), k, 1e-9);
    EXPECT_NEAR(std::fabs(plane.mNormal.mZ), k, 1e-9);
}

TEST(vxGeomPlaneFit, DegenerateSets)
{
    vxLinear::Plane plane;
    const Point same[2] = {{3, 4, 5}, {3, 4, 5}};
    EXPECT_EQ(vxGeom::fit(2, same, plane), 0);
    EXPECT_EQ(plane.mNormal, vxLinear::Normal::z);
    EXPECT_EQ(plane.mOrigin, Point(3, 4, 5));

    const Point line[3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    EXPECT_EQ(vxGeom::fit(3, line, plane), 1);
    const double k = 1.0 / std::sqrt(2.0);
    EXPECT_NEAR(plane.mNormal.mX, 0.0, 1e-12);
    EXPECT_NEAR(plane.mNormal.mY, k, 1e-12);
    EXPECT_NEAR(plane.mNormal.mZ, k, 1e-12);
}

// Rows y and z tie for the pivot of column x, both beating row x: the
// lower-numbered row y is taken, and the normal is the one its pivot gives.
TEST(vxGeomPlaneFit, ATieForThePivotTakesTheLowerNumberedRow)
{
    const Point pts[6] = {{1, 2, 2}, {-1, -2, -2}, {0, 1, -1}, {0, -1, 1}, {0, 1, 2}, {0, -1, -2}};
    vxLinear::Plane plane;
    EXPECT_EQ(vxGeom::fit(6, pts, plane), 2);
    EXPECT_NEAR(plane.mNormal.mX, -2.0 / 3, 1e-12);
    EXPECT_NEAR(plane.mNormal.mY, -1.0 / 3, 1e-12);
    EXPECT_NEAR(plane.mNormal.mZ, 2.0 / 3, 1e-12);
}

}  // namespace
