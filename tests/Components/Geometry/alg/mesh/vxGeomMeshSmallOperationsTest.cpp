// Triangles as lines, polygon triangulation and subset membership.
#include "Components/Geometry/alg/mesh/vxGeomMeshSubsetMembership.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshTrianglesAsLines.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshTriangulate.h"

#include "Components/Geometry/defn/mesh/vxGeomArrayOfSets.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshSubset.h"
#include "Components/Geometry/vxGeomTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using vxGeomTest::makeMesh;

std::vector<float> fourPoints()
{
    // The corners of a unit square in order round its edge, so 0, 1, 2, 3 is a valid quad.
    return {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
}

TEST(vxGeomMeshTrianglesAsLines, UniqueSortedEdges)
{
    struct Case {
        std::vector<int> tris;
        std::vector<int> lines;
    };
    // An edge is written with its lower vertex first, and the edges are sorted. The two triangles
    // share edge 0-2, which appears once, leaving five edges instead of six.
    const Case cases[] = {
        {{0, 1, 2}, {0, 1, 0, 2, 1, 2}},
        {{0, 1, 2, 0, 2, 3}, {0, 1, 0, 2, 0, 3, 1, 2, 2, 3}},
    };
    for (const Case& c : cases) {
        vx::Reference<vxGeom::CompactMesh> m = makeMesh(fourPoints(), c.tris);
        int count = -1;
        int* lines = nullptr;
        vxGeom::meshTrianglesAsLines(*m, count, lines);
        ASSERT_EQ(count * 2, static_cast<int>(c.lines.size()));
        EXPECT_EQ(std::vector<int>(lines, lines + 2 * count), c.lines);
        // The array is handed over to the caller, who must release it with delete[].
        delete[] lines;
    }
    vx::Reference<vxGeom::CompactMesh> empty = makeMesh(fourPoints(), {});
    int count = -1;
    // Starts as a non-null junk value, so the check below proves that the call itself stores null
    // when there are no edges. It must not be read or deleted.
    int* lines = reinterpret_cast<int*>(1);
    vxGeom::meshTrianglesAsLines(*empty, count, lines);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(lines, nullptr);
}

// Stores the polygons end to end, with one length for each, replacing what the mesh held.
void setPolys(vxGeom::CompactMesh& m, const std::vector<std::vector<int>>& polys)
{
    int points = 0;
    for (const auto& p : polys)
        points += static_cast<int>(p.size());
    m.resizePolyArrays(points, static_cast<int>(polys.size()));
    int next = 0;
    for (int i = 0; i < static_cast<int>(polys.size()); ++i) {
        m.getPolyLengths()[i] = static_cast<int>(polys[i].size());
        for (int v : polys[i])
            m.getPolyPoints()[next++] = v;
    }
}

TEST(vxGeomMeshTriangulate, PolygonsBecomeFansWithTheirPolygonNumbers)
{
    vx::Reference<vxGeom::CompactMesh> m = makeMesh(fourPoints(), {});
    setPolys(*m, {{0, 1}, {0, 1, 2, 3}, {3, 1, 2}});
    vxGeom::Remap remap;
    vxGeom::meshTriangulate(*m, remap);
    EXPECT_EQ(vxGeomTest::trianglesOf(*m), (std::vector<int>{0, 1, 2, 0, 2, 3, 3, 1, 2}));
    // The two-point polygon 0 yields no triangle but keeps its number, so the map starts at 1: the
    // quad gives two triangles and polygon 2 gives one. The new count is the number of polygons,
    // 3, including the one without triangles.
    EXPECT_EQ(std::vector<int>(remap.mMap.begin(), remap.mMap.end()), (std::vector<int>{1, 1, 2}));
    EXPECT_EQ(remap.mNewCount, 3);

    // A mesh that has triangles is left alone, polygons or not.
    vx::Reference<vxGeom::CompactMesh> t = makeMesh(fourPoints(), {0, 1, 2});
    setPolys(*t, {{0, 1, 2, 3}});
    vxGeom::meshTriangulate(*t, nullptr);
    EXPECT_EQ(vxGeomTest::trianglesOf(*t), (std::vector<int>{0, 1, 2}));
}

TEST(vxGeomMeshSubsetMembership, TrianglesTakeTheLastSubsetAndVerticesCollectAll)
{
    vx::Reference<vxGeom::CompactMesh> m = vxGeomTest::makeSquare();
    // Vertex 2 is listed twice in the first subset, and triangle 1 belongs to both subsets, to
    // show how repeats are treated.
    const int v0[] = {0, 1, 2, 2}, t0[] = {0, 1};
    const int v1[] = {2, 3, 0}, t1[] = {1};
    vx::list<vx::Reference<vxGeom::MeshSubset>> subsets;
    subsets.push_back(new vxGeom::MeshSubset(4, v0, 2, t0));
    subsets.push_back(new vxGeom::MeshSubset(3, v1, 1, t1));

    vxGeom::Remap tri;
    vxGeom::meshTriSubsetMembership(*m, subsets, tri);
    // Triangle 1 is first in subset 0 and then in subset 1; the later one wins.
    EXPECT_EQ(std::vector<int>(tri.mMap.begin(), tri.mMap.end()), (std::vector<int>{0, 1}));
    EXPECT_EQ(tri.mNewCount, 2);

    vxGeom::ArrayOfSets sets;
    vxGeom::meshVertSubsetMembership(*m, subsets, sets);
    ASSERT_EQ(sets.getNumSets(), 4);
    // Vertex sets keep one entry per listing, in list order and without removing repeats, so
    // vertex 2 gets 0, 0, 1.
    const std::vector<std::vector<int>> expected = {{0, 1}, {0}, {0, 0, 1}, {1}};
    for (int v = 0; v < 4; ++v)
        EXPECT_EQ(std::vector<int>(sets.mItems.begin() + sets.setBegin(v), sets.mItems.begin() + sets.setEnd(v)),
                  expected[v]);
}

TEST(vxGeomMeshSubsetMembership, EmptyListGivesEmptySets)
{
    vx::Reference<vxGeom::CompactMesh> m = makeMesh(fourPoints(), {0, 1, 2});
    vx::list<vx::Reference<vxGeom::MeshSubset>> none;
    vxGeom::Remap tri;
    vxGeom::meshTriSubsetMembership(*m, none, tri);
    // The map still has one entry per triangle although there are no subsets to number.
    EXPECT_EQ(tri.mMap.size(), 1);
    EXPECT_EQ(tri.mNewCount, 0);
    vxGeom::ArrayOfSets sets;
    vxGeom::meshVertSubsetMembership(*m, none, sets);
    // There is a set for each of the four vertices even when all are empty, so callers can index
    // by vertex.
    ASSERT_EQ(sets.getNumSets(), 4);
    for (int v = 0; v < 4; ++v)
        EXPECT_EQ(sets.setSize(v), 0);
}

}  // namespace
