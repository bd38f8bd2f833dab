/*
 * Checks the tables that say which triangles or vertices lie next to each other in a mesh. The
 * static ones take over prepared arrays; the dynamic ones are built from a mesh, some also from a
 * static table, and are then edited entry by entry. Small meshes with hand-worked neighbours cover
 * present, absent and out-of-range lookups. The last tests use more than 65536 triangles to reach
 * a second storage page.
 */
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshAdjTris.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshAdjTrisDynamic.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshAdjVertices.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshAdjVerticesDynamic.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshTriAdjTrisDynamic.h"
#include "Components/Geometry/defn/mesh/vxGeomOctreeLines.h"
#include "Components/Geometry/vxGeomTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace vxGeom;
using vxGeomTest::meshOf;

/// The vertex-to-triangles table of the mesh, triangles in ascending order.
MeshAdjTris adjTrisOf(const CompactMesh& mesh)
{
    // Each corner adds a (vertex, triangle) pair. Grouping keeps pair order, so visiting triangles
    // in ascending order sorts the sets: for kQuad, vertex 0 gets 0 1 and vertex 3 gets 1.
    std::vector<int> pairs;
    for (int t = 0; t < mesh.getNumTriangles(); ++t)
        for (int c = 0; c < 3; ++c)
            pairs.insert(pairs.end(), {mesh.getTriangles()[t][c], t});
    ArrayOfSets sets;
    sets.assignFromPairs(mesh.getNumVertices(), static_cast<int>(pairs.size() / 2), pairs.data());
    return MeshAdjTris(sets);
}

std::vector<int> walk(const MeshAdjTrisDynamic& table, int v)
{
    std::vector<int> triangles;
    for (MeshAdjTrisDynamic::Iterator it = table.triIndices(v); it.valid(); it.next())
        triangles.push_back(it.index());
    return triangles;
}

// Two triangles over a quad 0-1-2-3 with diagonal 0-2, and vertex 4 unused.
const std::vector<int> kQuad = {0, 1, 2, 0, 2, 3};

TEST(GeomMeshAdjacency, StaticTablesTakeOverTheirSets)
{
    const int pairs[] = {0, 7, 2, 8, 2, 9, 2, 10};
    ArrayOfSets sets;
    sets.assignFromPairs(3, 4, pairs);
    // The table takes the contents of sets, leaving it empty; the largest set, number 2 with items
    // 8 9 10, gives the maximum of 3.
    MeshTriAdjTris adj(sets);
    EXPECT_EQ(sets.getNumSets(), 0);
    EXPECT_EQ(sets.getNumItems(), 0);
    EXPECT_EQ(adj.mSets.getNumSets(), 3);
    EXPECT_EQ(adj.mMaxSetSize, 3);

    MeshTriAdjTris other;
    other.swap(adj);
    EXPECT_EQ(adj.mSets.getNumSets(), 0);
    EXPECT_EQ(adj.mMaxSetSize, 0);
    EXPECT_EQ(other.mMaxSetSize, 3);
    EXPECT_EQ(other.mSets.mItems[other.mSets.setBegin(2)], 8);

    ArrayOfSets cells;
    cells.assignFromPairs(1, 1, pairs);
    OctreeLines lines(cells);
    EXPECT_EQ(lines.mSets.getNumItems(), 1);
    EXPECT_EQ(cells.getNumItems(), 0);
}

TEST(GeomMeshAdjacency, AdjVerticesOwnsAndSwapsItsArrays)
{
    // Vertex 0 has neighbours 1 and 2, vertex 1 has 0, vertex 2 has none.
    MeshAdjVertices adj(3, 2, new int[3]{0, 3, 5}, new int[6]{2, 1, 2, 1, 0, 0});
    // The first array gives each vertex's start in the second, where a count comes before the
    // neighbours: vertex 1 starts at 3 and reads 1, 0, meaning one neighbour, vertex 0.
    MeshAdjVertices other;
    other.swap(adj);
    EXPECT_EQ(adj.mData, nullptr);
    EXPECT_EQ(other.mNumVertices, 3);
    EXPECT_EQ(other.mMaxNeighbours, 2);
    EXPECT_EQ(other.neighbours(1)[0], 1);
    EXPECT_EQ(other.neighbours(1)[1], 0);
}

TEST(GeomMeshAdjacency, DynamicTrisKeepStaticOrderAndEmptyLists)
{
    vx::Reference<CompactMesh> mesh = meshOf(5, kQuad);
    const MeshAdjTris adj = adjTrisOf(*mesh);
    MeshAdjTrisDynamic table(*mesh, adj);

    EXPECT_EQ(walk(table, 0), (std::vector<int>{0, 1}));
    EXPECT_EQ(walk(table, 1), (std::vector<int>{0}));
    EXPECT_EQ(walk(table, 3), (std::vector<int>{1}));
    EXPECT_FALSE(table.triIndices(4).valid());  // unused vertex
    for (int v : {5, -1}) {
        MeshAdjTrisDynamic::Iterator past = table.triIndices(v);
        EXPECT_FALSE(past.valid()) << v;
        EXPECT_EQ(past.index(), -1) << v;
        past.next();
        EXPECT_FALSE(past.valid()) << v;
    }
}

TEST(GeomMeshAdjacency, TransferMovesAnEntryToTheFront)
{
    vx::Reference<CompactMesh> mesh = meshOf(5, kQuad);
    const MeshAdjTris adj = adjTrisOf(*mesh);
    MeshAdjTrisDynamic table(*mesh, adj);

    // The arguments are the vertex that gives, the triangle, and the vertex that receives. The
    // entry goes to the front, so vertex 1 reads 1 0 and lists need not stay ascending.
    table.transfer(0, 1, 1);  // the last entry of 0's list
    EXPECT_EQ(walk(table, 0), (std::vector<int>{0}));
    EXPECT_EQ(walk(table, 1), (std::vector<int>{1, 0}));

    table.transfer(2, 0, 4);  // the first entry of 2's list, to an empty list
    EXPECT_EQ(walk(table, 2), (std::vector<int>{1}));
    EXPECT_EQ(walk(table, 4), (std::vector<int>{0}));

    table.transfer(3, 0, 4);  // 3 does not hold triangle 0
    EXPECT_EQ(walk(table, 3), (std::vector<int>{1}));
    EXPECT_EQ(walk(table, 4), (std::vector<int>{0}));
}

TEST(GeomMeshAdjacency, DynamicVerticesFindRemoveAndSwap)
{
    vx::Reference<CompactMesh> mesh = meshOf(4, kQuad);
    // Neighbours of 0: 1 2 3; of 1: 0 2; of 2: 0 1 3; of 3: 0 2.
    MeshAdjVertices adj(4, 3, new int[4]{0, 4, 7, 11}, new int[14]{3, 1, 2, 3, 2, 0, 2, 3, 0, 1, 3, 2, 0, 2});
    MeshAdjVerticesDynamic table(*mesh, adj);

    // The counted lists start at 0, 4, 7 and 11, and each edge is listed from both ends, so an
    // edge swap has to change four lists.
    EXPECT_TRUE(table.find(0, 2));
    EXPECT_FALSE(table.find(1, 3));

    // Swap the diagonal 0-2 for 1-3, as an edge swap does.
    table.swapAdjacency(0, 2, 1, 3);
    EXPECT_FALSE(table.find(0, 2));
    EXPECT_FALSE(table.find(2, 0));
    EXPECT_TRUE(table.find(1, 3));
    EXPECT_TRUE(table.find(3, 1));
    EXPECT_TRUE(table.find(0, 1));
    EXPECT_TRUE(table.find(0, 3));

    EXPECT_EQ(table.remove(0, 2), -1);  // absent
    const int entry = table.remove(0, 3);
    EXPECT_GE(entry, 0);
    EXPECT_FALSE(table.find(0, 3));
    EXPECT_TRUE(table.find(0, 1));
}

TEST(GeomMeshAdjacency, SetNeighbourNeedsOppositeOrientation)
{
    // Triangle 1 shares edge 1-2 with triangle 0 in the opposite direction;
    // triangle 2 holds 1-2 in the same direction.
    vx::Reference<CompactMesh> mesh = meshOf(5, {0, 1, 2, 2, 1, 3, 4, 1, 2});
    // Edge e runs from corner e to the next, so edge 1 of triangle 0 is 1 to 2. Triangle 1 has 2
    // to 1 as its edge 0 and matches; triangle 2 also has 1 to 2, so it is refused with -1 and
    // nothing is stored.
    MeshTriAdjTrisDynamic table(*mesh);
    for (int e = 0; e < 3; ++e)
        EXPECT_EQ(table.neighbour(0, e), -1);

    EXPECT_EQ(table.setNeighbour(*mesh, 0, 2, 1), -1);
    EXPECT_EQ(table.neighbour(0, 1), -1);
    EXPECT_EQ(table.setNeighbour(*mesh, 0, 1, 0), -1);  // edge 0-1 is not in triangle 1 reversed

    // Fills in both sides and returns the matching edge of the other triangle, here edge 0 of
    // triangle 1.
    EXPECT_EQ(table.setNeighbourMutual(*mesh, 0, 1, 1), 0);
    EXPECT_EQ(table.neighbour(0, 1), 1);
    EXPECT_EQ(table.neighbour(1, 0), 0);
    EXPECT_EQ(table.find(0, 1), 1);
    // Looking for -1 finds the first edge without a neighbour.
    EXPECT_EQ(table.find(0, -1), 0);
    EXPECT_EQ(table.find(0, 2), -1);

    // Clears one side only; triangle 1 still names triangle 0.
    table.clearNeighbour(0, 1);
    EXPECT_EQ(table.neighbour(0, 1), -1);
    EXPECT_EQ(table.neighbour(1, 0), 0);
}

TEST(GeomMeshAdjacency, NeighbourTableBytesFollowItsPages)
{
    struct Case {
        int triangles;
        long long bytes;
    };
    // Each page covers 65536 triangles with three 4-byte neighbours, so 786432 bytes: 131076 +
    // 786432 = 917508 for 1 to 65536 triangles, and one triangle more adds another page.
    for (const Case& c : {Case{0, 131076}, Case{1, 917508}, Case{65536, 917508}, Case{65537, 1703940}}) {
        std::vector<int> indices(3 * c.triangles);
        for (int t = 0; t < c.triangles; ++t)
            indices[3 * t + 1] = 1, indices[3 * t + 2] = 2;
        vx::Reference<CompactMesh> mesh = meshOf(3, indices);
        MeshTriAdjTrisDynamic table(*mesh);
        EXPECT_EQ(table.numBytesUsed(), c.bytes) << c.triangles;
    }
}

TEST(GeomMeshAdjacency, NeighboursAcrossAPageBoundary)
{
    // A strip of triangles (k, k+1, k+2) and (k+2, k+1, k+3), k even.
    const int n = 65538;
    std::vector<int> indices(3 * n);
    for (int t = 0; t < n; ++t) {
        // Clearing the lowest bit gives the even k that two triangles share: t = 65535 gives k =
        // 65534 and corners 65536, 65535, 65537, while t = 65536 gives 65536, 65537, 65538.
        const int k = t & ~1;
        const int corners[2][3] = {{k, k + 1, k + 2}, {k + 2, k + 1, k + 3}};
        for (int c = 0; c < 3; ++c)
            indices[3 * t + c] = corners[t & 1][c];
    }
    vx::Reference<CompactMesh> mesh = meshOf(n + 2, indices);
    MeshTriAdjTrisDynamic table(*mesh);
    // The last triangle of page 0 and the first of page 1 share 65536-65537.
    EXPECT_EQ(table.setNeighbourMutual(*mesh, 65535, 65536, 2), 0);
    // Edge 2 of triangle 65535 closes the loop from 65537 to 65536, the reverse of edge 0 of
    // triangle 65536.
    EXPECT_EQ(table.neighbour(65535, 2), 65536);
    EXPECT_EQ(table.neighbour(65536, 0), 65535);
    EXPECT_EQ(table.neighbour(65537, 0), -1);

    // The vertex table of the same mesh spans three entry pages.
    const MeshAdjTris adj = adjTrisOf(*mesh);
    MeshAdjTrisDynamic tris(*mesh, adj);
    EXPECT_EQ(walk(tris, 65537), (std::vector<int>{65535, 65536, 65537}));
    tris.transfer(65537, 65536, 0);
    EXPECT_EQ(walk(tris, 0), (std::vector<int>{65536, 0}));
}

}  // namespace
