/*
 * Checks edge flipping in triangle meshes, both a single requested flip and a pass that keeps
 * flipping until nothing is left to improve. Each test builds a small mesh, derives three
 * adjacency tables from it and passes mesh and tables together, because a flip has to change all
 * of them in step. Afterwards the triangles, the tables and the notices sent by the mesh are
 * compared with the expected state.
 */
#include "Components/Geometry/alg/mesh/vxGeomSwapEdge.h"

#include "Components/Geometry/alg/mesh/vxGeomMeshAdjacency.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshTriAdjacency.h"
#include "Components/Geometry/alg/spatial/vxGeomTriNormal.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshAdjTris.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshAdjTrisDynamic.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshAdjVertices.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshAdjVerticesDynamic.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshTriAdjTrisDynamic.h"
#include "Components/Geometry/vxGeomTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The three editable tables of a mesh.
struct SwapTables {
    // The order matters: the vertex table is computed from the triangle table, and the editable
    // versions are built from the filled static ones. The tables describe the mesh as it is now,
    // so build them after its triangles are set.
    explicit SwapTables(const vxGeom::CompactMesh& mesh)
    {
        vxGeom::meshAdjTris(mesh, adjTrisStatic);
        vxGeom::meshAdjVertices(mesh, adjTrisStatic, adjVerticesStatic);
        adjTris = std::make_unique<vxGeom::MeshAdjTrisDynamic>(mesh, adjTrisStatic);
        adjVertices = std::make_unique<vxGeom::MeshAdjVerticesDynamic>(mesh, adjVerticesStatic);
        triAdj = std::make_unique<vxGeom::MeshTriAdjTrisDynamic>(mesh);
        // Unlike the other two editable tables, this one is filled in a separate step after
        // construction.
        vxGeom::meshTriAdjTris(mesh, *triAdj);
    }
    vxGeom::MeshAdjTris adjTrisStatic;
    vxGeom::MeshAdjVertices adjVerticesStatic;
    std::unique_ptr<vxGeom::MeshAdjTrisDynamic> adjTris;
    std::unique_ptr<vxGeom::MeshAdjVerticesDynamic> adjVertices;
    std::unique_ptr<vxGeom::MeshTriAdjTrisDynamic> triAdj;
};

// Every neighbour pair is mutual and agrees with the vertex triples.
void expectConsistent(const vxGeom::CompactMesh& mesh, const vxGeom::MeshTriAdjTrisDynamic& triAdj)
{
    for (int t = 0; t < mesh.getNumTriangles(); ++t)
        for (int e = 0; e < 3; ++e) {
            // A negative neighbour marks a border edge, which has no partner to compare.
            const int n = triAdj.neighbour(t, e);
            if (n < 0)
                continue;
            // The assertion must come before the lookups below, since a negative result would
            // index outside the triple.
            const int back = triAdj.find(n, t);
            ASSERT_GE(back, 0);
            const auto& a = mesh.getTriangles()[t];
            const auto& b = mesh.getTriangles()[n];
            // Edge e runs from corner e to corner e + 1, and the neighbour must run along it the
            // opposite way. For {1, 2, 3} and {3, 0, 1}, the shared edge is number 2 in both: 3 to
            // 1 in the first, 1 to 3 in the second.
            EXPECT_EQ(a[e], b[(back + 1) % 3]);
            EXPECT_EQ(a[(e + 1) % 3], b[back]);
        }
}

TEST(vxGeomSwapEdge, ThinQuadFlipsAndKeepsWinding)
{
    // A thin rhombus split along its long diagonal 0-2: both far angles are
    // obtuse, so the diagonal flips to 1-3.
    vx::Reference<vxGeom::CompactMesh> m =
        vxGeomTest::makeMesh({-2, 0, 0, 0, -0.5f, 0, 2, 0, 0, 0, 0.5f, 0}, {0, 1, 2, 0, 2, 3});
    SwapTables t(*m);
    // Attached after the mesh is built, so only notices from the pass are recorded.
    vxGeomTest::NoticeLog log(*m);
    // The angles at 1 and 3 are about 152° each. After the flip the far angles, at 0 and 2, are
    // about 28° each, so the new diagonal stays and the count is 1.
    EXPECT_EQ(vxGeom::swapUntilDone(*m, *t.adjTris, *t.adjVertices, *t.triAdj), 1);
    const std::vector<int> tris = vxGeomTest::trianglesOf(*m);
    // Comparing the exact triples also pins which triangle slot and which starting corner each
    // result gets.
    EXPECT_EQ(tris, (std::vector<int>{1, 2, 3, 3, 0, 1}));
    for (int i = 0; i < 2; ++i)
        EXPECT_GT(vxGeom::meshTriNormal(m->getVerticesRaw(), tris.data() + 3 * i).mZ, 0.0);
    EXPECT_TRUE(t.adjVertices->find(1, 3));
    EXPECT_FALSE(t.adjVertices->find(0, 2));
    expectConsistent(*m, *t.triAdj);
    EXPECT_EQ(log.types, (std::vector<int>{vxGeom::MeshModification::TopologyModified}));
}

TEST(vxGeomSwapEdge, DelaunayMeshIsLeftAlone)
{
    // The same rhombus split along its short diagonal.
    vx::Reference<vxGeom::CompactMesh> m =
        vxGeomTest::makeMesh({-2, 0, 0, 0, -0.5f, 0, 2, 0, 0, 0, 0.5f, 0}, {3, 0, 1, 1, 2, 3});
    SwapTables t(*m);
    vxGeomTest::NoticeLog log(*m);
    EXPECT_EQ(vxGeom::swapUntilDone(*m, *t.adjTris, *t.adjVertices, *t.triAdj), 0);
    EXPECT_EQ(vxGeomTest::trianglesOf(*m), (std::vector<int>{3, 0, 1, 1, 2, 3}));
    // A pass that flips nothing still sends one notice.
    EXPECT_EQ(log.types.size(), 1u);
}

TEST(vxGeomSwapEdge, RefusedFlips)
{
    // Not neighbours.
    vx::Reference<vxGeom::CompactMesh> apart =
        vxGeomTest::makeMesh({0, 0, 0, 1, 0, 0, 0, 1, 0, 5, 0, 0, 6, 0, 0, 5, 1, 0}, {0, 1, 2, 3, 4, 5});
    SwapTables ta(*apart);
    EXPECT_FALSE(vxGeom::swapEdge(*apart, *ta.adjTris, *ta.adjVertices, *ta.triAdj, 0, 1));

    // A valence-3 vertex inside a triangle: its far corners are joined
    // already, so no edge around it may flip.
    vx::Reference<vxGeom::CompactMesh> fan =
        vxGeomTest::makeMesh({0, 0, 0, 4, 0, 0, 0, 4, 0, 1, 1, 0}, {0, 1, 3, 1, 2, 3, 2, 0, 3});
    SwapTables tf(*fan);
    const std::vector<int> before = vxGeomTest::trianglesOf(*fan);
    // Triangles 0 and 1 share edge 1-3, with far corners 0 and 2. Triangle 2 already has the edge
    // 2-0, so a flip would create that edge twice.
    EXPECT_FALSE(vxGeom::swapEdge(*fan, *tf.adjTris, *tf.adjVertices, *tf.triAdj, 0, 1));
    EXPECT_EQ(vxGeom::swapUntilDone(*fan, *tf.adjTris, *tf.adjVertices, *tf.triAdj), 0);
    EXPECT_EQ(vxGeomTest::trianglesOf(*fan), before);
    expectConsistent(*fan, *tf.triAdj);
}

TEST(vxGeomSwapEdge, FlattenedGridEndsConsistent)
{
    // A 3 × 3 grid of stretched cells, every cell split along its long
    // diagonal: all flip, and the tables stay in step with the triangles.
    std::vector<float> xyz;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            // Each row moves 3 to the right while rising by 1. The inner row edge 4-5, from (3, 1)
            // to (7, 1), therefore faces vertices 1 at (4, 0) and 8 at (6, 2), both with angles of
            // about 117°.
            xyz.push_back(static_cast<float>(i) * 4.0f + static_cast<float>(j) * 3.0f);
            xyz.push_back(static_cast<float>(j));
            xyz.push_back(0);
        }
    std::vector<int> tris;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // With four vertices per row, cell (0, 0) has a = 0, b = 1, c = 5 and d = 4. Both
            // triangles run counter-clockwise, which the normal check at the end relies on.
            const int a = 4 * j + i, b = a + 1, c = a + 5, d = a + 4;
            tris.insert(tris.end(), {a, b, d, b, c, d});
        }
    vx::Reference<vxGeom::CompactMesh> m = vxGeomTest::makeMesh(xyz, tris);
    SwapTables t(*m);
    vxGeom::swapUntilDone(*m, *t.adjTris, *t.adjVertices, *t.triAdj);
    expectConsistent(*m, *t.triAdj);
    const std::vector<int> after = vxGeomTest::trianglesOf(*m);
    EXPECT_NE(after, tris);
    // A strictly positive z rules out both reversed triangles and ones flattened to zero area.
    for (int i = 0; i < m->getNumTriangles(); ++i)
        EXPECT_GT(vxGeom::meshTriNormal(m->getVerticesRaw(), after.data() + 3 * i).mZ, 0.0);
}

}  // namespace
