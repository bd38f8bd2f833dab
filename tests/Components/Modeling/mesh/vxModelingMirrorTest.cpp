#include "Components/Modeling/mesh/vxModelingMirror.h"

#include "Components/Base/Linear/vxLinearPlane.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshSubset.h"
#include "Components/Geometry/vxGeomTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>
#include <vector>

using vxGeomTest::makeMesh;
using vxGeomTest::positionsOf;
using vxGeomTest::trianglesOf;
using vxLinear::Normal;
using vxLinear::Plane;
using vxLinear::Point;
using vxLinear::Point2;

namespace {

std::vector<int> asStd(const vx::vector<int>& v)
{
    return std::vector<int>(v.begin(), v.end());
}

// The half of the octahedron with x >= 0: its tip (1, 0, 0) is the one inner
// vertex; the other four lie on the plane x = 0 and bound the half.
vx::Reference<vxGeom::CompactMesh> makeHalfOctahedron()
{
    return makeMesh({1, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 1, 0, 0, -1}, {0, 1, 3, 2, 0, 3, 1, 0, 4, 0, 2, 4});
}

// Every directed edge is met once, and its reverse once: a closed surface
// wound consistently.
bool isWatertight(const std::vector<int>& tris)
{
    std::map<std::pair<int, int>, int> edges;
    for (size_t t = 0; t < tris.size(); t += 3)
        for (int k = 0; k < 3; ++k)
            ++edges[{tris[t + k], tris[t + (k + 1) % 3]}];
    for (const auto& [edge, count] : edges) {
        const auto reverse = edges.find({edge.second, edge.first});
        if (count != 1 || reverse == edges.end() || reverse->second != 1)
            return false;
    }
    return true;
}

// Triangle T + t is triangle t through the vertex map, winding reversed.
void expectMirroredTriangles(const std::vector<int>& before, const std::vector<int>& after,
                             const vx::vector<int>& vertexMap, const vx::vector<int>& triangleMap)
{
    const int numTriangles = static_cast<int>(before.size() / 3);
    ASSERT_EQ(after.size(), 2 * before.size());
    ASSERT_EQ(triangleMap.size(), numTriangles);
    for (int t = 0; t < numTriangles; ++t) {
        EXPECT_EQ(triangleMap[t], numTriangles + t);
        const int* from = &before[3 * t];
        const std::vector<int> expected = {vertexMap[from[0]], vertexMap[from[2]], vertexMap[from[1]]};
        EXPECT_EQ(std::vector<int>(&after[3 * (numTriangles + t)], &after[3 * (numTriangles + t) + 3]), expected)
            << "triangle " << t;
        EXPECT_EQ(std::vector<int>(&after[3 * t], &after[3 * t + 3]), std::vector<int>(from, from + 3));
    }
}

}  // namespace

// A closed mesh has no seam: it is doubled, each vertex gets a new image in
// index order, reflected across the plane, with exact negation for the
// coordinate planes and the mirror matrix for any other.
TEST(MirrorMesh, ClosedMeshIsDoubledAndReflectedAcrossThePlane)
{
    const double s = std::sqrt(0.5);
    const struct {
        const char* name;
        Plane plane;
        Point (*reflect)(const Point&);
    } cases[] = {
        {"x = 0", Plane(Point::origin, Normal::x), [](const Point& p) { return Point(-p.mX, p.mY, p.mZ); }},
        {"y = 0", Plane(Point::origin, Normal::y), [](const Point& p) { return Point(p.mX, -p.mY, p.mZ); }},
        {"z = 0", Plane(Point::origin, Normal::z), [](const Point& p) { return Point(p.mX, p.mY, -p.mZ); }},
        {"x = 1", Plane(Point(1, 0, 0), Normal::x), [](const Point& p) { return Point(2 - p.mX, p.mY, p.mZ); }},
        {"x = y", Plane(Point::origin, Normal(s, -s, 0)), [](const Point& p) { return Point(p.mY, p.mX, p.mZ); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto mesh = vxGeomTest::makeOctahedron();
        // Off the axes, so that every coordinate of the reflection is checked.
        for (int v = 0; v < 6; ++v) {
            mesh->getVertices()[v].mX += 0.25f;
            mesh->getVertices()[v].mY += 0.5f;
            mesh->getVertices()[v].mZ += 0.125f;
        }
        const std::vector<float> before = positionsOf(*mesh);
        const std::vector<int> tris = trianglesOf(*mesh);
        vxGeomTest::NoticeLog log(*mesh);
        vx::vector<int> vertexMap, triangleMap;
        vxModeling::mirrorMesh(*mesh, c.plane, vertexMap, triangleMap);

        ASSERT_EQ(mesh->getNumVertices(), 12);
        EXPECT_EQ(asStd(vertexMap), (std::vector<int>{6, 7, 8, 9, 10, 11}));
        expectMirroredTriangles(tris, trianglesOf(*mesh), vertexMap, triangleMap);
        EXPECT_TRUE(isWatertight(trianglesOf(*mesh)));
        const std::vector<float> after = positionsOf(*mesh);
        for (int v = 0; v < 6; ++v) {
            const Point image = c.reflect(Point(before[3 * v], before[3 * v + 1], before[3 * v + 2]));
            EXPECT_NEAR(after[3 * (6 + v)], image.mX, 1e-6) << v;
            EXPECT_NEAR(after[3 * (6 + v) + 1], image.mY, 1e-6) << v;
            EXPECT_NEAR(after[3 * (6 + v) + 2], image.mZ, 1e-6) << v;
            EXPECT_EQ(after[3 * v], before[3 * v]);
        }
        EXPECT_EQ(log.types, (std::vector<int>{vxGeom::MeshModification::TopologyModified}));
    }
}

// The half ending on x = 0 becomes the whole octahedron: the four seam
// vertices are shared by both halves and stay put, the tip gets an image.
TEST(MirrorMesh, HalfMeshBecomesWatertightSharingItsSeam)
{
    auto mesh = makeHalfOctahedron();
    const std::vector<float> before = positionsOf(*mesh);
    const std::vector<int> tris = trianglesOf(*mesh);
    vx::vector<int> vertexMap, triangleMap;
    vxModeling::mirrorMesh(*mesh, Plane(Point::origin, Normal::x), vertexMap, triangleMap);

    ASSERT_EQ(mesh->getNumVertices(), 6);
    EXPECT_EQ(asStd(vertexMap), (std::vector<int>{5, 1, 2, 3, 4}));
    expectMirroredTriangles(tris, trianglesOf(*mesh), vertexMap, triangleMap);
    EXPECT_TRUE(isWatertight(trianglesOf(*mesh)));
    std::vector<float> expected = before;
    expected.insert(expected.end(), {-1, 0, 0});
    EXPECT_EQ(positionsOf(*mesh), expected);
}

// A border away from the plane (here the sheet's far edges, as a hole's rim
// would be) is taken for seam too: shared, not moved. Only the inner vertex
// gets an image.
TEST(MirrorMesh, OpenBorderAwayFromThePlaneCountsAsSeam)
{
    auto mesh = vxGeomTest::makeGrid(2, 2);  // x and y in [0, 2]; vertex 4 = (1, 1) is inner
    const std::vector<float> before = positionsOf(*mesh);
    vx::vector<int> vertexMap, triangleMap;
    vxModeling::mirrorMesh(*mesh, Plane(Point::origin, Normal::x), vertexMap, triangleMap);

    ASSERT_EQ(mesh->getNumVertices(), 10);
    EXPECT_EQ(asStd(vertexMap), (std::vector<int>{0, 1, 2, 3, 9, 5, 6, 7, 8}));
    std::vector<float> expected = before;
    expected.insert(expected.end(), {-1, 1, 0});
    EXPECT_EQ(positionsOf(*mesh), expected);
    EXPECT_EQ(mesh->getNumTriangles(), 16);
}

TEST(MirrorMesh, EmptyMeshStaysEmpty)
{
    vxGeom::CompactMesh mesh;
    vx::vector<int> vertexMap = {7}, triangleMap = {7};
    vxModeling::mirrorMesh(mesh, Plane(Point::origin, Normal::x), vertexMap, triangleMap);
    EXPECT_EQ(mesh.getNumVertices(), 0);
    EXPECT_EQ(mesh.getNumTriangles(), 0);
    EXPECT_TRUE(vertexMap.empty());
    EXPECT_TRUE(triangleMap.empty());
}

// The map interleaves seam vertices (kept, small) with new ones (from V on):
// the image subset is sorted again, and the order list says where each of its
// vertices came from, which the coordinates then follow with u negated.
TEST(MirrorMeshSubset, ImageIsSortedAndCoordinatesFollowTheOrder)
{
    auto mesh = makeHalfOctahedron();
    vx::vector<int> vertexMap, triangleMap;
    vxModeling::mirrorMesh(*mesh, Plane(Point::origin, Normal::x), vertexMap, triangleMap);

    const int vertices[] = {0, 1, 3};  // tip → 5, two seam vertices stay
    const int triangles[] = {0, 2};
    const vxGeom::MeshSubset subset(3, vertices, 2, triangles);
    vx::vector<int> order;
    vx::Reference<vxGeom::MeshSubset> image = vxModeling::mirrorMeshSubset(subset, vertexMap, triangleMap, order);

    ASSERT_EQ(image->mNumVertices, 3);
    ASSERT_EQ(image->mNumTriangles, 2);
    EXPECT_EQ(std::vector<int>(image->mVertices, image->mVertices + 3), (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(std::vector<int>(image->mTriangles, image->mTriangles + 2), (std::vector<int>{4, 6}));
    EXPECT_EQ(asStd(order), (std::vector<int>{1, 2, 0}));

    const vx::vector<Point2> uvs = {Point2(0.1, 0.2), Point2(0.3, 0.4), Point2(0.5, 0.6)};
    vx::vector<Point2> mirrored = {Point2(9, 9)};
    vxModeling::mirrorSubsetUVs(subset, uvs, vertexMap, order, mirrored);
    const vx::vector<Point2> expected = {Point2(-0.3, 0.4), Point2(-0.5, 0.6), Point2(-0.1, 0.2)};
    ASSERT_EQ(mirrored.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(mirrored[i], expected[i]) << i;

    vxModeling::mirrorSubsetUVs(subset, vx::vector<Point2>(), vertexMap, order, mirrored);
    EXPECT_TRUE(mirrored.empty());
}
