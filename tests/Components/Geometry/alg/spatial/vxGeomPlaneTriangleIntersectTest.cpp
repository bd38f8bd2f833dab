#include "Components/Geometry/alg/spatial/vxGeomPlaneTriangleIntersect.h"

#include <gtest/gtest.h>

namespace {

using vxLinear::Point;

const double zPlane[4] = {0, 0, 1, 0};  // z = 0

Point fromPair(const Point* P, double t, const int e[2])
{
    const Point& a = P[e[0]];
    const Point& b = P[e[1]];
    return Point(t * a.mX + (1 - t) * b.mX, t * a.mY + (1 - t) * b.mY, t * a.mZ + (1 - t) * b.mZ);
}

void expectNearPoint(const Point& p, const Point& q)
{
    EXPECT_NEAR(p.mX, q.mX, 1e-12);
    EXPECT_NEAR(p.mY, q.mY, 1e-12);
    EXPECT_NEAR(p.mZ, q.mZ, 1e-12);
}

TEST(vxGeomPlaneTriangleIntersect, CodesForMissTouchEdgeAndInPlane)
{
    Point a, b;
    EXPECT_EQ(vxGeom::intersect(zPlane, {0, 0, 1}, {1, 0, 1}, {0, 1, 2}, 1e-6, a, b), 0);
    EXPECT_EQ(vxGeom::intersect(zPlane, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1e-6, a, b), 3);

    // A corner 1e-9 off the plane snaps onto it: a touch when the others are on one side.
    EXPECT_EQ(vxGeom::intersect(zPlane, {0, 0, 1e-9}, {1, 0, 1}, {0, 1, 2}, 1e-6, a, b), 1);
    EXPECT_EQ(a, Point(0, 0, 1e-9));

    // An edge in the plane: both ends are corners.
    double ta, tb;
    int ea[2], eb[2];
    EXPECT_EQ(vxGeom::intersect(zPlane, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 1e-6, a, ta, ea, b, tb, eb), 2);
    EXPECT_EQ(a, Point(1, 0, 0));
    EXPECT_EQ(b, Point(0, 1, 0));
    EXPECT_EQ(ta, 1.0);
    EXPECT_EQ(ea[0], 1);
    EXPECT_EQ(eb[1], 2);
}

TEST(vxGeomPlaneTriangleIntersect, SectionPointsReproduceFromTheirEdgePairs)
{
    const Point cases[][3] = {
        {{0, 0, -1}, {2, 0, 1}, {0, 2, 1}},      // p0 alone below
        {{0, 0, 1}, {2, 0, -1}, {0, 2, 3}},      // p1 alone below
        {{0, 0, 2}, {2, 0, 1}, {0, 2, -3}},      // p2 alone below
        {{0, 0, -2}, {2, 0, -1}, {0, 2, 3}},     // p2 alone above
        {{0, 0, 1e-9}, {2, 0, 1}, {0, 2, -1}},   // corner snapped, opposite edge crossed
        {{1, 1, 1}, {0, 0, 1e-10}, {3, 0, -2}},  // p1 on the plane
    };
    for (const auto& P : cases) {
        Point a, b;
        double ta, tb;
        int ea[2], eb[2];
        ASSERT_EQ(vxGeom::intersect(zPlane, P[0], P[1], P[2], 1e-6, a, ta, ea, b, tb, eb), 2);
        expectNearPoint(a, fromPair(P, ta, ea));
        expectNearPoint(b, fromPair(P, tb, eb));
        EXPECT_NEAR(b.mZ, 0.0, 1e-9);
    }
}

TEST(vxGeomPlaneTriangleIntersect, CrossingFollowsWindingAroundLoneCorner)
{
    // p0 below, seen from +z counter-clockwise: a lies on edge p2-p0, b on p0-p1.
    Point a, b;
    double ta, tb;
    int ea[2], eb[2];
    ASSERT_EQ(vxGeom::intersect(zPlane, {0, 0, -1}, {2, 0, 1}, {0, 2, 1}, 0.0, a, ta, ea, b, tb, eb), 2);
    expectNearPoint(a, Point(0, 1, 0));
    expectNearPoint(b, Point(1, 0, 0));
    EXPECT_EQ(ea[0], 0);  // the negative corner first
    EXPECT_EQ(eb[0], 0);
}

}  // namespace
