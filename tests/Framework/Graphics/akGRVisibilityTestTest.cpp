#include "Framework/Graphics/akGRVisibilityTest.h"
#include "Components/Geometry/vxGeomTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <numeric>

namespace {

using Mesh = vx::Reference<vxGeom::CompactMesh>;

// The rectangle (x0, y0)–(x1, y1) of the pick area at one depth, all in
// window coordinates ([0, 1]), placed in clip space so that the identity
// matrix maps it back; front-facing.
Mesh windowRect(float x0, float y0, float x1, float y1, float z)
{
    std::vector<float> xyz = {x0, y0, z, x1, y0, z, x1, y1, z, x0, y1, z};
    for (float& v : xyz)
        v = 2.0f * v - 1.0f;
    return vxGeomTest::makeMesh(xyz, {0, 1, 2, 0, 2, 3});
}

// A horizontal line across the area at height y and depth z.
Mesh windowLine(float y, float z)
{
    Mesh mesh = vxGeomTest::makeMesh({-1, 2 * y - 1, 2 * z - 1, 1, 2 * y - 1, 2 * z - 1}, {});
    mesh->resizeLineStripArrays(2, 1);
    std::iota(mesh->getLineStripPoints(), mesh->getLineStripPoints() + 2, 0);
    mesh->getLineStripLengths()[0] = 2;
    return mesh;
}

std::vector<int> visibleOf(const std::vector<Mesh>& meshes, int radius, float* nearest = nullptr)
{
    vx::vector<akGR::HitCandidate> items;
    for (const Mesh& mesh : meshes)
        items.push_back({mesh.get(), vxLinear::ProjMatrix()});
    vx::vector<int> visible = {99};
    const float depth = akGR::visibilityTest(items, radius, 0.0f, visible);
    if (nearest)
        *nearest = depth;
    return std::vector<int>(visible.begin(), visible.end());
}

TEST(VisibilityTest, KeepsTheNearerOfOverlappingItemsWhateverTheOrder)
{
    Mesh nearer = windowRect(0, 0, 1, 1, 0.25f), farther = windowRect(0, 0, 1, 1, 0.75f);
    float depth = 0;
    EXPECT_EQ(visibleOf({farther, nearer}, 2, &depth), std::vector<int>{1});
    EXPECT_NEAR(depth, 0.25f, 1e-6);
    EXPECT_EQ(visibleOf({nearer, farther}, 2), std::vector<int>{0});

    // Outside the area: not a candidate, nothing written.
    Mesh away = windowRect(1.5f, 1.5f, 2, 2, 0.1f);
    EXPECT_EQ(visibleOf({away, farther}, 2, &depth), std::vector<int>{1});
    EXPECT_NEAR(depth, 0.75f, 1e-6);
    EXPECT_EQ(visibleOf({away}, 2, &depth), std::vector<int>{});
    EXPECT_EQ(depth, std::numeric_limits<float>::max());
}

TEST(VisibilityTest, SurfacesThatOnlyGrazeFromBehindAreDropped)
{
    // A 5 by 5 area: at most 5 visible fragments that are at most a fifth of
    // the item's fragments there drop a surface, never a curve.
    struct Case {
        const char* what;
        float coverRight;  // the near cover spans x from 0 to this
        bool curve;
        bool shows;
    } cases[] = {
        {"surface, one column showing (5 of 25)", 0.8f, false, false},
        {"surface, two columns showing (10 of 25)", 0.6f, false, true},
        {"curve, one pixel showing (1 of 5)", 0.8f, true, true},
    };
    for (const Case& c : cases) {
        Mesh cover = windowRect(0, 0, c.coverRight, 1, 0.25f);
        // Wider than the area, so that its diagonal misses every pixel centre.
        Mesh behind = c.curve ? windowLine(0.5f, 0.75f) : windowRect(-0.2f, 0, 1.1f, 1, 0.75f);
        const std::vector<int> expected = c.shows ? std::vector<int>{0, 1} : std::vector<int>{0};
        EXPECT_EQ(visibleOf({cover, behind}, 2), expected) << c.what;
    }
}

}  // namespace
