/*
 * Checks the two adjacency tables of a mesh: the triangles at each vertex, and the neighbouring
 * vertices derived from them. A small index list with an unused vertex and a triangle that repeats
 * a corner supplies the edge cases, and the expected sets are written out by hand. The triangle
 * table has to be built first, as the neighbour table takes it as input.
 */
#include "Components/Geometry/alg/mesh/vxGeomMeshAdjacency.h"

#include "Components/Base/Utility/vxUtilBitField.h"
#include "Components/Geometry/vxGeomTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using vxGeom::CompactMesh;
using vxGeomTest::meshOf;
using vxGeomTest::setOf;

// A run starts with its count, followed by that many neighbours, so a count of 0 gives an empty
// list.
std::vector<int> neighboursOf(const vxGeom::MeshAdjVertices& table, int v)
{
    const int* run = table.neighbours(v);
    return std::vector<int>(run + 1, run + 1 + run[0]);
}

// Vertex 5 is used by no triangle; triangle 2 has vertex 3 at two corners.
const std::vector<int> kTriangles = {0, 1, 2, 0, 2, 3, 3, 3, 4};

TEST(vxGeomMeshAdjacency, ListsEachTriangleOncePerCornerInTriangleOrder)
{
    vx::Reference<CompactMesh> mesh = meshOf(6, kTriangles);
    vxGeom::MeshAdjTris table;
    vxGeom::meshAdjTris(*mesh, table);
    ASSERT_EQ(table.mSets.getNumSets(), 6);
    EXPECT_EQ(table.mSets.getNumItems(), 9);
    // Vertex 3 is in triangle 1 once and in triangle 2 twice, hence {1, 2, 2}, which is also the
    // largest set.
    const std::vector<std::vector<int>> expected = {{0, 1}, {0}, {0, 1}, {1, 2, 2}, {2}, {}};
    for (int v = 0; v < 6; ++v)
        EXPECT_EQ(setOf(table.mSets, v), expected[v]) << v;
    EXPECT_EQ(table.mMaxSetSize, 3);
}

TEST(vxGeomMeshAdjacency, RestrictsToABitFieldOrASubsetInItsOrder)
{
    vx::Reference<CompactMesh> mesh = meshOf(6, kTriangles);
    vxGeom::MeshAdjTris table;

    // One bit per triangle. With 0 and 2 set, 2 * 3 = 6 corners are listed, while vertices without
    // a triangle keep their empty sets.
    vxUtil::BitField bits(3);
    bits.setBit(0, true);
    bits.setBit(2, true);
    vxGeom::meshAdjTris(*mesh, bits, table);
    EXPECT_EQ(table.mSets.getNumSets(), 6);
    EXPECT_EQ(table.mSets.getNumItems(), 6);
    EXPECT_EQ(setOf(table.mSets, 0), (std::vector<int>{0}));
    EXPECT_EQ(setOf(table.mSets, 3), (std::vector<int>{2, 2}));

    const int subsetTris[2] = {1, 0};
    vx::Reference<vxGeom::MeshSubset> subset = new vxGeom::MeshSubset(0, nullptr, 2, subsetTris);
    // Refills the table used above. The sets follow the subset's order, 1 before 0, and vertex 4
    // is empty because triangle 2 is left out.
    vxGeom::meshAdjTris(*mesh, *subset, table);
    EXPECT_EQ(setOf(table.mSets, 0), (std::vector<int>{1, 0}));
    EXPECT_EQ(setOf(table.mSets, 4), (std::vector<int>{}));
}

TEST(vxGeomMeshAdjacency, NeighboursComeOnceInOrderOfFirstAppearance)
{
    vx::Reference<CompactMesh> mesh = meshOf(6, kTriangles);
    vxGeom::MeshAdjTris tris;
    vxGeom::meshAdjTris(*mesh, tris);
    vxGeom::MeshAdjVertices table;
    vxGeom::meshAdjVertices(*mesh, tris, table);
    ASSERT_EQ(table.mNumVertices, 6);
    // Vertex 2 meets 0 and 1 in triangle 0, then 0 again and 3 in triangle 1, giving {0, 1, 3}.
    // Vertex 3 is not its own neighbour despite its doubled corner.
    const std::vector<std::vector<int>> expected = {{1, 2, 3}, {0, 2}, {0, 1, 3}, {0, 2, 4}, {3}, {}};
    for (int v = 0; v < 6; ++v)
        EXPECT_EQ(neighboursOf(table, v), expected[v]) << v;
    EXPECT_EQ(table.mMaxNeighbours, 3);
    // Blocks are back to back: count, then neighbours.
    EXPECT_EQ(table.mOffsets[1], 4);
    // Each term is one count cell plus the neighbours of vertices 0 to 4, for example 1 + 3 = 4
    // for vertex 0.
    EXPECT_EQ(table.mOffsets[5], 4 + 3 + 4 + 4 + 2);
}

TEST(vxGeomMeshAdjacency, AMeshWithoutTrianglesGivesEmptyTables)
{
    vx::Reference<CompactMesh> mesh = meshOf(3, {});
    vxGeom::MeshAdjTris tris;
    vxGeom::meshAdjTris(*mesh, tris);
    vxGeom::MeshAdjVertices table;
    vxGeom::meshAdjVertices(*mesh, tris, table);
    EXPECT_EQ(tris.mSets.getNumSets(), 3);
    EXPECT_EQ(tris.mSets.getNumItems(), 0);
    for (int v = 0; v < 3; ++v) {
        EXPECT_EQ(tris.mSets.setSize(v), 0);
        // Without neighbours a block is just its count cell, so block v starts at v.
        EXPECT_EQ(table.mOffsets[v], v);
        EXPECT_EQ(table.neighbours(v)[0], 0);
    }
    EXPECT_EQ(table.mMaxNeighbours, 0);
}

}  // namespace
