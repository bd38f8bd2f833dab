#include "Components/Render/alg/vxRenDepthMap.h"

#include "Components/Geometry/alg/mesh/vxGeomMeshPrimitives.h"
#include "Components/Geometry/defn/spatial/vxGeomCamera.h"
#include "Components/Geometry/vxGeomTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <set>
#include <utility>
#include <vector>

namespace {

using vxRen::DepthMap;
using Mesh = vx::Reference<vxGeom::CompactMesh>;
using Pixels = std::set<std::pair<int, int>>;

constexpr float kLargest = std::numeric_limits<float>::max();
const vxLinear::ProjMatrix identity;

// A mesh given in window coordinates (x, y and depth in [0, 1]), placed in
// clip space so that the identity matrix maps it back.
Mesh windowMesh(std::vector<float> xyz, const std::vector<int>& tris)
{
    for (float& v : xyz)
        v = 2.0f * v - 1.0f;
    return vxGeomTest::makeMesh(xyz, tris);
}

// The same with texture coordinates (u, v per vertex).
Mesh texturedMesh(const std::vector<float>& xyz, const std::vector<int>& tris, const std::vector<float>& uvs)
{
    Mesh mesh = windowMesh(xyz, tris);
    mesh->allocUVArray();
    std::copy(uvs.begin(), uvs.end(), &mesh->getUVs()->mU);
    return mesh;
}

// The mesh made a curve: its vertices in order as one line strip.
Mesh curveOf(Mesh mesh)
{
    const int n = mesh->getNumVertices();
    mesh->resizeLineStripArrays(n, 1);
    std::iota(mesh->getLineStripPoints(), mesh->getLineStripPoints() + n, 0);
    mesh->getLineStripLengths()[0] = n;
    return mesh;
}

Mesh windowCurve(const std::vector<float>& xyz)
{
    return curveOf(windowMesh(xyz, {}));
}

// clip = (x, y, 2z − 3, z): the eye at the origin looking along +z, the near
// plane at z = 1, the far plane at z = 3.
vxLinear::ProjMatrix perspective()
{
    vxLinear::ProjMatrix m;
    m.m[2][2] = 2;
    m.m[2][3] = 1;
    m.m[3][2] = -3;
    m.m[3][3] = 0;
    return m;
}

// The rectangle (x0, y0)–(x1, y1) at one depth in window coordinates, as two
// triangles wound counter-clockwise (front-facing) or clockwise.
Mesh windowRect(float x0, float y0, float x1, float y1, float z, bool front = true)
{
    return windowMesh({x0, y0, z, x1, y0, z, x1, y1, z, x0, y1, z},
                      front ? std::vector<int>{0, 1, 2, 0, 2, 3} : std::vector<int>{0, 2, 1, 0, 3, 2});
}

// The pixels whose depth is no longer `background`.
Pixels written(const DepthMap& map, float background)
{
    Pixels out;
    for (int row = 0; row < map.getHeight(); ++row)
        for (int column = 0; column < map.getWidth(); ++column)
            if (!(map.getDepth(column, row) == background))
                out.insert({column, row});
    return out;
}

// A default camera at the eye looking at the origin, y up, over a square
// viewport of `side` pixels.
vxGeom::Camera lookingAtTheOrigin(const vxLinear::Point& eye, int side)
{
    vxGeom::Camera camera;
    camera.setWorldToEye(vxLinear::Point(0, 0, 0), eye, vxLinear::Normal(0, 1, 0));
    vxGeom::Viewport viewport;
    viewport.setSize(side, side);
    camera.setViewport(viewport);
    return camera;
}

float nearestDepth(const DepthMap& map)
{
    return *std::min_element(map.getDepths(), map.getDepths() + map.getWidth() * map.getHeight());
}

// Counts the mesh's fragments against the map in test mode.
DepthMap::FragmentCount countAgainst(DepthMap& map, const vxGeom::CompactMesh& mesh, bool& passed)
{
    DepthMap::FragmentCount count;
    map.setWriting(false);
    passed = map.rasterize(identity, mesh, &count);
    return count;
}

// Counts the alpha tests and passes those with u below the limit.
struct AlphaProbe {
    static bool below(void* data, float u, float)
    {
        auto* probe = static_cast<AlphaProbe*>(data);
        ++probe->calls;
        return u < probe->limit;
    }
    float limit = 2.0f;
    int calls = 0;
};

TEST(vxRenDepthMap, WriteModeKeepsTheNearestDepthAndTiesPass)
{
    DepthMap map(4, 4);
    map.clear(kLargest);
    map.setWriting(true);
    EXPECT_TRUE(map.isWriting());
    EXPECT_TRUE(map.rasterize(identity, *windowRect(0, 0, 1, 1, 0.5f), nullptr));
    EXPECT_EQ(written(map, kLargest).size(), 16u);
    EXPECT_FLOAT_EQ(map.getDepth(3, 2), 0.5f);
    // The same surface again: equal depths pass.
    EXPECT_TRUE(map.rasterize(identity, *windowRect(0, 0, 1, 1, 0.5f), nullptr));
    // Behind everything: nothing stored.
    EXPECT_FALSE(map.rasterize(identity, *windowRect(0, 0, 1, 1, 0.7f), nullptr));
    EXPECT_FLOAT_EQ(map.getDepth(0, 0), 0.5f);
    // In front of part of it.
    EXPECT_TRUE(map.rasterize(identity, *windowRect(0, 0, 0.5f, 1, 0.2f), nullptr));
    EXPECT_FLOAT_EQ(map.getDepth(1, 3), 0.2f);
    EXPECT_FLOAT_EQ(map.getDepth(2, 3), 0.5f);
    EXPECT_FLOAT_EQ(nearestDepth(map), 0.2f);
}

TEST(vxRenDepthMap, MeshesThatCoverNoSampleDrawNothing)
{
    const struct {
        const char* name;
        Mesh mesh;
    } cases[] = {
        {"beside the map", windowRect(1.5f, 0, 2, 1, 0.5f)},
        {"beyond the far plane", windowRect(0, 0, 1, 1, 1.5f)},
        {"two vertices", windowMesh({0, 0, 0.5f, 1, 1, 0.5f}, {})},
        {"no triangles", windowMesh({0, 0, 0.5f, 1, 0, 0.5f, 0, 1, 0.5f}, {})},
        {"collinear corners", windowMesh({0, 0, 0.5f, 0.5f, 0.5f, 0.5f, 1, 1, 0.5f}, {0, 1, 2})},
        {"one point", windowMesh({0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, {0, 1, 2})},
        {"first x not a number", windowMesh({NAN, 0, 0.5f, 1, 0, 0.5f, 1, 1, 0.5f}, {0, 1, 2})},
        {"second x not a number", windowMesh({0, 0, 0.5f, NAN, 0, 0.5f, 1, 1, 0.5f}, {0, 1, 2})},
        {"third y not a number", windowMesh({0, 0, 0.5f, 1, 0, 0.5f, 1, NAN, 0.5f}, {0, 1, 2})},
        {"a depth not a number", windowMesh({0, 0, 0.5f, 1, 0, NAN, 1, 1, 0.5f}, {0, 1, 2})},
        {"a curve through a point not a number", windowCurve({0, 0, 0.5f, NAN, 0.5f, 0.5f})},
        {"a curve beside the map", windowCurve({1.5f, 0, 0.5f, 1.5f, 1, 0.5f})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DepthMap map(8, 8);
        map.clear(kLargest);
        map.setWriting(true);
        map.enablePolygonOffset(1.0f);
        EXPECT_FALSE(map.rasterize(identity, *c.mesh, nullptr));
        EXPECT_TRUE(written(map, kLargest).empty());
        bool passed;
        EXPECT_EQ(countAgainst(map, *c.mesh, passed).mTotal, 0);
        EXPECT_FALSE(passed);
    }
}

TEST(vxRenDepthMap, SizesWithoutPixelsDrawNothing)
{
    for (const auto& [width, height] : {std::pair{0, 0}, {0, 5}, {-3, 4}}) {
        DepthMap map(width, height);
        EXPECT_EQ(map.getWidth() * map.getHeight(), 0);
        map.clear(kLargest);
        map.setWriting(true);
        EXPECT_FALSE(map.rasterize(identity, *windowRect(0, 0, 1, 1, 0.5f), nullptr));
        EXPECT_FALSE(map.rasterize(identity, *windowCurve({0, 0, 0.5f, 1, 1, 0.5f}), nullptr));
    }
}

TEST(vxRenDepthMap, DepthIsInterpolatedAtPixelCentres)
{
    // Planes depth = a + b x + c y over the whole map, drawn as one triangle
    // that the view volume clips to the map's square.
    const struct {
        float a, b, c;
    } planes[] = {{0, 1, 0}, {1, 0, -1}, {0.2f, 0.3f, 0.4f}};
    for (const auto& p : planes) {
        SCOPED_TRACE(testing::Message() << p.a << " + " << p.b << " x + " << p.c << " y");
        const auto depth = [&](float x, float y) { return p.a + p.b * x + p.c * y; };
        DepthMap map(8, 4);
        map.clear(kLargest);
        map.setWriting(true);
        ASSERT_TRUE(map.rasterize(
            identity, *windowMesh({0, 0, depth(0, 0), 2, 0, depth(2, 0), 0, 2, depth(0, 2)}, {0, 1, 2}), nullptr));
        float nearest = kLargest;
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 8; ++column) {
                const float expected = depth((column + 0.5f) / 8, (row + 0.5f) / 4);
                EXPECT_NEAR(map.getDepth(column, row), expected, 1e-6) << column << ", " << row;
                nearest = std::min(nearest, expected);
            }
        EXPECT_NEAR(nearestDepth(map), nearest, 1e-6);
    }
}

TEST(vxRenDepthMap, CurveMeshesDrawOneLineStripWithInterpolatedDepth)
{
    DepthMap map(8, 8);
    map.clear(kLargest);
    map.setWriting(true);
    DepthMap::FragmentCount count;
    EXPECT_TRUE(map.rasterize(identity, *windowCurve({0, 0.5f, 0, 1, 0.5f, 1}), &count));
    std::set<int> columns;
    for (const auto& [column, row] : written(map, kLargest)) {
        columns.insert(column);
        EXPECT_TRUE(row == 3 || row == 4) << row;
        EXPECT_NEAR(map.getDepth(column, row), (column + 0.5f) / 8, 1e-6) << column;
    }
    EXPECT_EQ(columns.size(), 8u);

    // In front of the line, behind it, and against what it wrote.
    map.setWriting(false);
    EXPECT_TRUE(map.rasterize(identity, *windowCurve({0, 0.5f, 0, 1, 0.5f, 0}), nullptr));
    EXPECT_FALSE(map.rasterize(identity, *windowCurve({0, 0.5f, 1, 1, 0.5f, 1}), nullptr));
    EXPECT_TRUE(map.rasterize(identity, *windowCurve({0, 0.5f, 0, 1, 0.5f, 1}), nullptr));

    // Line fragments count as front-facing, whatever triangle came before.
    bool passed;
    countAgainst(map, *windowRect(0, 0, 1, 1, 0, false), passed);
    count = countAgainst(map, *windowCurve({0, 0.5f, 0, 1, 0.5f, 1}), passed);
    EXPECT_GT(count.mFront, 0);
    EXPECT_EQ(count.mBack, 0);
}

TEST(vxRenDepthMap, CurveMeshesDrawTheirVerticesNotTheirTriangles)
{
    // An L along the bottom and the right side, with a triangle that would
    // fill the lower right half.
    Mesh curve = windowCurve({0, 0.1f, 0.5f, 0.9f, 0.1f, 0.5f, 0.9f, 0.9f, 0.5f});
    curve->copyTriangles(1, std::vector<int>{0, 1, 2}.data());
    DepthMap map(8, 8);
    map.clear(kLargest);
    map.setWriting(true);
    EXPECT_TRUE(map.rasterize(identity, *curve, nullptr));
    const Pixels pixels = written(map, kLargest);
    for (const auto& [column, row] : pixels)
        EXPECT_TRUE(row <= 1 || column >= 6) << column << ", " << row;
    EXPECT_TRUE(pixels.count({0, 0}) || pixels.count({0, 1}));
    EXPECT_TRUE(pixels.count({6, 7}) || pixels.count({7, 7}));
}

TEST(vxRenDepthMap, LinesAreClippedBeforeTheDivide)
{
    // clip = (x, y, 2z − 3, z): the eye at the origin looking along +z, near
    // plane at z = 1, far plane at z = 3.
    const auto curve = [](const std::vector<float>& xyz) { return curveOf(vxGeomTest::makeMesh(xyz, {})); };
    const struct {
        const char* name;
        vxLinear::ProjMatrix matrix;
        Mesh mesh;
        Pixels pixels;
    } cases[] = {
        // Visible from the centre to x = −0.25 at the near plane; its other
        // end, behind the eye, would land right of the centre once divided.
        {"behind the eye", perspective(), curve({0, 0, 2, -1, 0, -2}), {{3, 4}, {4, 4}}},
        // Leaves through the right side at y = 0.1; held to the map, its far
        // end would be pulled to the top right corner.
        {"off the side", identity, curve({0, 0, 0, 10, 1, 0}), {{4, 4}, {5, 4}, {6, 5}, {7, 5}, {8, 5}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DepthMap map(9, 9);
        map.clear(kLargest);
        map.setWriting(true);
        EXPECT_TRUE(map.rasterize(c.matrix, *c.mesh, nullptr));
        EXPECT_EQ(written(map, kLargest), c.pixels);
        for (const auto& [column, row] : c.pixels) {
            EXPECT_GE(map.getDepth(column, row), 0.0f);
            EXPECT_LE(map.getDepth(column, row), 1.0f);
        }
    }
}

TEST(vxRenDepthMap, TrianglesThroughTheEyePlaneKeepWindowDepths)
{
    // One corner lies behind the eye.
    DepthMap map(9, 9);
    map.clear(kLargest);
    map.setWriting(true);
    EXPECT_TRUE(
        map.rasterize(perspective(), *vxGeomTest::makeMesh({-1, -1, 2, 1, -1, 2, 0, 2, -1}, {0, 1, 2}), nullptr));
    const Pixels pixels = written(map, kLargest);
    EXPECT_FALSE(pixels.empty());
    for (const auto& [column, row] : pixels) {
        EXPECT_GE(map.getDepth(column, row), 0.0f);
        EXPECT_LE(map.getDepth(column, row), 1.0f);
    }
}

TEST(vxRenDepthMap, PolygonOffsetAddsSlopeTimesFactorAndOneFloat)
{
    // On an 8 × 4 map 2/width is 0.25 and 2/height 0.5.
    const struct {
        const char* name;
        std::vector<float> xyz;
        float factor;
        float slope;
    } cases[] = {
        {"facing the viewer", {0, 0, 0.3f, 1, 0, 0.3f, 0, 1, 0.3f}, 1, 0},
        {"narrower in x", {0, 0, 0.2f, 0.5f, 0, 0.2f, 0, 1, 0.6f}, 1, 0.4f / 0.5f * 0.25f},
        {"narrower in y", {0, 0, 0.2f, 1, 0, 0.6f, 0, 0.5f, 0.2f}, 1, 0.4f / 0.5f * 0.5f},
        {"factor 2", {0, 0, 0.2f, 1, 0, 0.6f, 0, 0.5f, 0.2f}, 2, 0.4f / 0.5f * 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Mesh mesh = windowMesh(c.xyz, {0, 1, 2});
        DepthMap plain(8, 4), offset(8, 4);
        for (DepthMap* map : {&plain, &offset}) {
            map->clear(kLargest);
            map->setWriting(true);
        }
        offset.enablePolygonOffset(c.factor);
        plain.rasterize(identity, *mesh, nullptr);
        offset.rasterize(identity, *mesh, nullptr);
        const Pixels pixels = written(plain, kLargest);
        ASSERT_FALSE(pixels.empty());
        EXPECT_EQ(written(offset, kLargest), pixels);
        for (const auto& [column, row] : pixels) {
            const float d = plain.getDepth(column, row);
            if (c.slope == 0)
                EXPECT_EQ(offset.getDepth(column, row), std::nextafterf(d, INFINITY));
            else
                EXPECT_NEAR(offset.getDepth(column, row), d + c.slope * c.factor, 1e-6);
        }
    }
}

TEST(vxRenDepthMap, FrontBiasDecidesTiesUnlessThePolygonOffsetIsOn)
{
    // A front-facing surface is written, then a surface at the same depth is
    // counted against it.
    const struct {
        bool frontBias, polygonOffset, frontFacing, passes;
    } cases[] = {
        {true, false, true, true}, {true, false, false, false}, {false, false, false, true},
        {false, true, true, true}, {false, true, false, true},  {true, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "bias " << c.frontBias << ", offset " << c.polygonOffset << ", front "
                                        << c.frontFacing);
        DepthMap map(4, 2);
        map.clear(kLargest);
        map.setUseFrontBias(c.frontBias);
        if (c.polygonOffset)
            map.enablePolygonOffset(1.0f);
        map.setWriting(true);
        ASSERT_TRUE(map.rasterize(identity, *windowRect(0, 0, 1, 1, 0.3f), nullptr));
        bool passed;
        const DepthMap::FragmentCount count = countAgainst(map, *windowRect(0, 0, 1, 1, 0.3f, c.frontFacing), passed);
        EXPECT_EQ(passed, c.passes);
        EXPECT_EQ(count.mTotal, 8);
        EXPECT_EQ(c.frontFacing ? count.mFront : count.mBack, c.passes ? 8 : 0);
        EXPECT_EQ(c.frontFacing ? count.mBack : count.mFront, 0);
    }
}

TEST(vxRenDepthMap, FragmentCountsSplitByFacing)
{
    // An occluder at 0.1 covers 3 of the 8 samples of a 4 × 2 map cleared to
    // 0.5; the tested rectangle at 0.3 is in front at the other 5.
    for (const bool front : {true, false}) {
        SCOPED_TRACE(front ? "front-facing" : "back-facing");
        DepthMap map(4, 2);
        map.clear(0.5f);
        map.setWriting(true);
        ASSERT_TRUE(map.rasterize(identity, *windowMesh({0, 0, 0.1f, 0.6f, 0, 0.1f, 0, 1, 0.1f}, {0, 1, 2}), nullptr));
        ASSERT_EQ(written(map, 0.5f).size(), 3u);
        bool passed;
        const DepthMap::FragmentCount count = countAgainst(map, *windowRect(0, 0, 1, 1, 0.3f, front), passed);
        EXPECT_TRUE(passed);
        EXPECT_EQ(count.mFront, front ? 5 : 0);
        EXPECT_EQ(count.mBack, front ? 0 : 5);
        EXPECT_EQ(count.mTotal, 8);
        // Testing leaves the map alone.
        EXPECT_EQ(written(map, 0.5f).size(), 3u);
    }
}

TEST(vxRenDepthMap, CountsStartAtZeroAndAHiddenMeshFails)
{
    DepthMap map(4, 2);
    map.clear(0.5f);
    DepthMap::FragmentCount count{7, 7, 7};
    map.setWriting(false);
    EXPECT_FALSE(map.rasterize(identity, *windowRect(2, 2, 3, 3, 0.3f), &count));
    EXPECT_EQ(count.mFront + count.mBack + count.mTotal, 0);
    bool passed;
    count = countAgainst(map, *windowRect(0, 0, 1, 1, 0.6f), passed);
    EXPECT_FALSE(passed);
    EXPECT_EQ(count.mFront + count.mBack, 0);
    EXPECT_EQ(count.mTotal, 8);
}

TEST(vxRenDepthMap, ToleranceWidensOnlyThePlainTest)
{
    const struct {
        float tolerance, depth;
        bool passes;
    } cases[] = {
        {0.01f, 0.505f, true}, {0.01f, 0.52f, false}, {0, 0.505f, false}, {0, 0.495f, true}, {-0.01f, 0.495f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "tolerance " << c.tolerance << ", depth " << c.depth);
        DepthMap map(4, 4);
        map.clear(0.5f);
        map.setTolerance(c.tolerance);
        map.setWriting(false);
        EXPECT_EQ(map.rasterize(identity, *windowRect(0, 0, 1, 1, c.depth), nullptr), c.passes);
        // Counting compares with the stored depth itself.
        bool passed;
        countAgainst(map, *windowRect(0, 0, 1, 1, c.depth), passed);
        EXPECT_EQ(passed, c.depth <= 0.5f);
    }
}

TEST(vxRenDepthMap, PlainTestStopsAtTheFirstPassingSample)
{
    // The alpha test sees every sample that is rasterised.
    const struct {
        bool writing, counting;
        int samples;
    } cases[] = {{false, false, 1}, {false, true, 8}, {true, false, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "writing " << c.writing << ", counting " << c.counting);
        DepthMap map(4, 2);
        map.clear(kLargest);
        AlphaProbe probe;
        map.setAlphaCB(&AlphaProbe::below, &probe);
        map.setWriting(c.writing);
        DepthMap::FragmentCount count;
        EXPECT_TRUE(map.rasterize(identity, *windowRect(0, 0, 1, 1, 0.5f), c.counting ? &count : nullptr));
        EXPECT_EQ(probe.calls, c.samples);
    }
}

TEST(vxRenDepthMap, AlphaTestDropsTrianglesFragmentsButNotLines)
{
    // Texture coordinates u = x, v = y on a triangle that the view volume
    // clips: the clipped corners carry interpolated coordinates.
    const Mesh mesh = texturedMesh({0, 0, 0.5f, 2, 0, 0.5f, 0, 2, 0.5f}, {0, 1, 2}, {0, 0, 2, 0, 0, 2});
    const struct {
        float limit;
        int columns;
    } cases[] = {{0.5f, 4}, {0.4f, 3}, {0.0f, 0}, {2.0f, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "u below " << c.limit);
        DepthMap map(8, 2);
        map.clear(kLargest);
        map.setWriting(true);
        AlphaProbe probe;
        probe.limit = c.limit;
        map.setAlphaCB(&AlphaProbe::below, &probe);
        EXPECT_EQ(map.rasterize(identity, *mesh, nullptr), c.columns > 0);
        Pixels expected;
        for (int column = 0; column < c.columns; ++column)
            expected.insert({{column, 0}, {column, 1}});
        EXPECT_EQ(written(map, kLargest), expected);
        // Lines are never alpha-tested.
        EXPECT_TRUE(map.rasterize(identity, *windowCurve({0, 0.5f, 0.2f, 1, 0.5f, 0.2f}), nullptr));
    }
    // Removing the callback removes the test.
    DepthMap map(8, 2);
    map.clear(kLargest);
    map.setWriting(true);
    AlphaProbe probe;
    probe.limit = 0;
    map.setAlphaCB(&AlphaProbe::below, &probe);
    map.setAlphaCB(nullptr, nullptr);
    EXPECT_TRUE(map.rasterize(identity, *mesh, nullptr));
    EXPECT_EQ(probe.calls, 0);
}

TEST(vxRenDepthMap, HitTestThroughAPickMatrix)
{
    // As hit testing uses the map: a camera at z = 5 looking at a small
    // square at z = 1 in front of a large one at z = 0; a 5 × 5 map around
    // the pick point, every item written, then the candidates counted.
    const vxGeom::Camera camera = lookingAtTheOrigin(vxLinear::Point(0, 0, 5), 100);
    const Mesh back = vxGeomTest::makeMesh({-3, -3, 0, 3, -3, 0, 3, 3, 0, -3, 3, 0}, {0, 1, 2, 0, 2, 3});
    const Mesh front = vxGeomTest::makeMesh({-1, -1, 1, 1, -1, 1, 1, 1, 1, -1, 1, 1}, {0, 1, 2, 0, 2, 3});
    const int radius = 2;

    const struct {
        double x, y;
        bool backVisible, frontVisible;
    } cases[] = {{50.5, 50.5, false, true}, {70.5, 50.5, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "pick at " << c.x << ", " << c.y);
        vxLinear::ProjMatrix pick;
        camera.getPickMatrix(vxLinear::Point2(c.x, c.y), pick, radius + 0.5);
        DepthMap map(2 * radius + 1, 2 * radius + 1);
        map.clear(kLargest);
        map.setUseFrontBias(false);
        map.enablePolygonOffset(1.0f);
        map.setWriting(true);
        const bool backCandidate = map.rasterize(pick, *back, nullptr);
        const bool frontCandidate = map.rasterize(pick, *front, nullptr);
        EXPECT_TRUE(backCandidate);
        EXPECT_EQ(frontCandidate, c.frontVisible);

        map.setWriting(false);
        for (const auto& [mesh, visible] : {std::pair{back, c.backVisible}, {front, c.frontVisible}}) {
            DepthMap::FragmentCount count;
            EXPECT_EQ(map.rasterize(pick, *mesh, &count), visible);
            // Samples on the squares' diagonals count twice.
            EXPECT_GE(count.mFront, visible ? 25 : 0);
            EXPECT_EQ(count.mFront > 0, visible);
            EXPECT_EQ(count.mBack, 0);
        }

        // The nearest depth is the window depth of the nearest surface.
        vxLinear::Point window;
        ASSERT_TRUE(camera.project(vxLinear::Point(c.frontVisible ? 0 : 2, 0, c.frontVisible ? 1 : 0), window, true));
        EXPECT_NEAR(nearestDepth(map), window.mZ, 1e-6);
    }
}

TEST(vxRenDepthMap, ASecondPassOverTheTrianglesThatReachedTheMapCountsAsTheWholeMesh)
{
    // A finely divided sphere seen through pick matrices around points on
    // it, beside it and off it: written whole once, then counted whole and
    // over the triangles the writing listed.
    const vxGeom::Camera camera = lookingAtTheOrigin(vxLinear::Point(0, 0.5, 3), 200);
    Mesh sphere(new vxGeom::CompactMesh);
    vxGeom::constructSphere(vxLinear::Point(0, 0, 0), 1.0f, 24, *sphere);
    const struct {
        vxLinear::Point at;
        bool reaches;
    } cases[] = {{{0, 0, 1}, true}, {{0, 0.9, 0.4}, true}, {{0.99, 0, 0.1}, true}, {{1.6, -1.6, 0}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "pick at " << c.at.mX << ", " << c.at.mY << ", " << c.at.mZ);
        vxLinear::Point window;
        ASSERT_TRUE(camera.project(c.at, window, true));
        vxLinear::ProjMatrix pick;
        camera.getPickMatrix(vxLinear::Point2(window.mX, window.mY), pick, 6.5);
        DepthMap map(13, 13);
        map.clear(kLargest);
        map.setUseFrontBias(false);
        map.enablePolygonOffset(1.0f);
        map.setWriting(true);
        vx::vector<int> reached;
        EXPECT_EQ(map.rasterize(pick, *sphere, nullptr, &reached), c.reaches);
        EXPECT_EQ(!reached.empty(), c.reaches);
        EXPECT_LT(int(reached.size()), sphere->getNumTriangles() / 4);

        map.setWriting(false);
        DepthMap::FragmentCount whole, listed;
        const bool wholePassed = map.rasterize(pick, *sphere, &whole);
        EXPECT_EQ(map.rasterizeTriangles(pick, *sphere, reached, &listed), wholePassed);
        EXPECT_EQ(listed.mFront, whole.mFront);
        EXPECT_EQ(listed.mBack, whole.mBack);
        EXPECT_EQ(listed.mTotal, whole.mTotal);
        EXPECT_EQ(whole.mTotal > 0, c.reaches);
    }
}

}  // namespace
