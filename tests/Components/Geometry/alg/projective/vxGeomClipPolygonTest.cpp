#include "Components/Geometry/alg/projective/vxGeomClipPolygon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

using vxGeom::ClipBox;
using vxGeom::ClipPolygon;
using vxGeom::clipTriangle;

// A polygon of (x, y, z, w) corners; texture coordinates in slots 7 and 8
// when given.
ClipPolygon polygonOf(const std::vector<std::vector<double>>& corners)
{
    ClipPolygon p;
    p.mCount = int(corners.size());
    for (int i = 0; i < p.mCount; ++i)
        for (int s = 0; s < int(corners[i].size()); ++s)
            p.mVertices[i][s < 4 ? s : s + 3] = corners[i][s];
    return p;
}

TEST(vxGeomClipPolygon, InsideOutsideAndOnePlaneCrossed)
{
    ClipPolygon inside = polygonOf({{0, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 1, 1}});  // touching the box counts
    EXPECT_EQ(clipTriangle(inside, ClipBox()), 2);
    EXPECT_EQ(inside.mCount, 3);

    ClipPolygon beyond = polygonOf({{0, 0, 2, 1}, {1, 0, 3, 1}, {0, 1, 1.5, 1}});
    EXPECT_EQ(clipTriangle(beyond, ClipBox()), 0);
    EXPECT_EQ(beyond.mCount, 0);

    // Crossing x = w: the corner beyond is cut off, the texture coordinates
    // follow, and the polygon keeps its winding.
    ClipPolygon crossing = polygonOf({{0, 0, 0, 1, 0, 0}, {2, 0, 0, 1, 1, 0}, {0, 1, 0, 1, 0, 1}});
    crossing.mMask = 15 | 0x180;
    EXPECT_EQ(clipTriangle(crossing, ClipBox()), 1);
    const double expected[4][6] = {
        {0, 0, 0, 1, 0, 0}, {1, 0, 0, 1, 0.5, 0}, {1, 0.5, 0, 1, 0.5, 0.5}, {0, 1, 0, 1, 0, 1}};
    ASSERT_EQ(crossing.mCount, 4);
    for (int i = 0; i < 4; ++i)
        for (int s = 0; s < 6; ++s)
            EXPECT_DOUBLE_EQ(crossing.mVertices[i][s < 4 ? s : s + 3], expected[i][s]) << i << " " << s;

    // Another box: x from 0 to 0.5 × w.
    ClipBox narrow;
    narrow.xmin = 0;
    narrow.xmax = 0.5;
    ClipPolygon wide = polygonOf({{-1, 0, 0, 2}, {3, 0, 0, 2}, {1, 1, 0, 2}});
    EXPECT_EQ(clipTriangle(wide, narrow), 1);
    for (int i = 0; i < wide.mCount; ++i) {
        EXPECT_GE(wide.mVertices[i][0], -1e-12);
        EXPECT_LE(wide.mVertices[i][0], 1 + 1e-12);
    }
}

TEST(vxGeomClipPolygon, ATriangleAcrossEveryPlaneKeepsNineCorners)
{
    // In the plane x + y + z = 0 the box's section is a hexagon of
    // circumradius √2 and inradius √1.5. A triangle centred there whose edges
    // face three alternate hexagon corners at distance 1.3 cuts off just
    // those corners, and its own corners lie beyond the hexagon: 6 + 3 sides.
    const double s2 = std::sqrt(2.0);
    const double normals[3][3] = {{1 / s2, -1 / s2, 0}, {0, 1 / s2, -1 / s2}, {-1 / s2, 0, 1 / s2}};
    std::vector<std::vector<double>> corners;
    for (const auto& n : normals)
        corners.push_back({-2.6 * n[0], -2.6 * n[1], -2.6 * n[2], 1});
    ClipPolygon p = polygonOf(corners);
    EXPECT_EQ(clipTriangle(p, ClipBox()), 1);
    EXPECT_EQ(p.mCount, 9);
}

TEST(vxGeomClipPolygon, EveryCornerLeftLiesInTheVolumeInFrontOfTheEye)
{
    std::mt19937 random(9);
    std::uniform_real_distribution<double> coord(-3, 3);
    int clipped = 0;
    for (int i = 0; i < 5000; ++i) {
        std::vector<std::vector<double>> corners;
        for (int k = 0; k < 3; ++k)
            corners.push_back({coord(random), coord(random), coord(random), coord(random)});  // w of either sign
        ClipPolygon p = polygonOf(corners);
        const int result = clipTriangle(p, ClipBox());
        ASSERT_LE(p.mCount, 9);
        if (result == 0) {
            EXPECT_EQ(p.mCount, 0);
            continue;
        }
        clipped += result == 1;
        ASSERT_GE(p.mCount, 3) << i;
        for (int k = 0; k < p.mCount; ++k) {
            const double* v = p.mVertices[k];
            const double w = v[3], tol = 1e-9 * (1 + std::fabs(w));
            ASSERT_GE(w, -tol) << i;
            for (int a = 0; a < 3; ++a) {
                ASSERT_FALSE(std::isnan(v[a])) << i;
                EXPECT_LE(std::fabs(v[a]), w + tol) << i << " corner " << k << " axis " << a;
            }
        }
    }
    EXPECT_GT(clipped, 100);
}

}  // namespace
