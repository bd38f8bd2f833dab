/*
 * Deletes vertices from small meshes and checks what is left and how it is renumbered. The
 * deleteVertices helper builds the triangle adjacency afresh, runs the deletion, and returns the
 * vertex list as the call rewrote it: ascending, without duplicates, and with orphaned vertices
 * added. Surviving vertices close up in their old order, and triangles, lines and polygons that
 * used a deleted vertex disappear. HeapAllocator supplies array storage for the case where the
 * mesh does not hold its arrays in the usual way.
 */
#include "Components/Geometry/alg/mesh/vxGeomMeshDeleteVerticesFast.h"

#include "Components/Geometry/alg/mesh/vxGeomMeshAdjacency.h"
#include "Components/Geometry/defn/mesh/vxGeomArrayAllocator.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshAdjTris.h"
#include "Components/Geometry/vxGeomTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using vxGeomTest::makeMesh;

// Blocks on the heap, keyed by the owning array.
class HeapAllocator : public vxGeom::ArrayAllocator {
public:
    // An unknown key and a block of size zero both give null, so callers see one form of "no
    // array".
    void* get(const void* key) override
    {
        auto it = mBlocks.find(key);
        return it == mBlocks.end() || it->second.empty() ? nullptr : it->second.data();
    }
    const void* get(const void* key) const override
    {
        auto it = mBlocks.find(key);
        return it == mBlocks.end() || it->second.empty() ? nullptr : it->second.data();
    }
    // Creates the block on first use and otherwise keeps the old bytes up to the new size. Growing
    // may move the block, so pointers obtained from get before a resize must be fetched again.
    void resize(const void* key, unsigned long bytes) override { mBlocks[key].resize(bytes); }
    void free(const void* key) override { mBlocks.erase(key); }

private:
    std::map<const void*, std::vector<char>> mBlocks;
};

// The adjacency has to describe the mesh as it is now, so it is built right before the deletion.
// The list is both input and output, and the result returned here is its final content in old
// vertex numbers.
std::vector<int> deleteVertices(vxGeom::CompactMesh& mesh, std::vector<int> list)
{
    vxGeom::MeshAdjTris adj;
    vxGeom::meshAdjTris(mesh, adj);
    vx::vector<int> vertices(list.data(), list.data() + list.size());
    vxGeom::meshDeleteVerticesFast(mesh, adj, vertices);
    return std::vector<int>(vertices.begin(), vertices.end());
}

TEST(vxGeomMeshDeleteVerticesFast, ClosedMeshLosesOneFanAndTheOtherArrays)
{
    vx::Reference<vxGeom::CompactMesh> m = vxGeomTest::makeOctahedron();
    m->allocNormalArray();
    m->allocUVArray();
    // Attached after the arrays are allocated, so that just the deletion's own notice is recorded.
    vxGeomTest::NoticeLog log(*m);
    // Vertex 4 (the +z apex) twice: deleted once; its four triangles go.
    EXPECT_EQ(deleteVertices(*m, {4, 4}), (std::vector<int>{4}));
    EXPECT_EQ(m->getNumVertices(), 5);
    EXPECT_EQ(vxGeomTest::positionsOf(*m), (std::vector<float>{1, 0, 0, -1, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, -1}));
    // Vertices 0 to 3 keep their numbers and 5 moves down to 4. Old triangle 5, (1, 2, 5), is
    // therefore stored as (1, 2, 4).
    EXPECT_EQ(vxGeomTest::trianglesOf(*m), (std::vector<int>{2, 0, 4, 1, 2, 4, 3, 1, 4, 0, 3, 4}));
    // Positions are the only vertex data carried over; normals and UVs are dropped, not compacted.
    EXPECT_EQ(m->getNormals(), nullptr);
    EXPECT_EQ(m->getUVs(), nullptr);
    EXPECT_EQ(log.types, (std::vector<int>{vxGeom::MeshModification::TopologyModified}));
}

TEST(vxGeomMeshDeleteVerticesFast, OrphansGoToo)
{
    // A lone triangle: deleting one corner leaves the other two orphaned.
    vx::Reference<vxGeom::CompactMesh> lone = vxGeomTest::makeTriangle();
    // The returned list names the orphans 0 and 2 beside the requested vertex 1.
    EXPECT_EQ(deleteVertices(*lone, {1}), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(lone->getNumVertices(), 0);
    EXPECT_EQ(lone->getNumTriangles(), 0);

    // Vertex 3 is used by no triangle before the call.
    vx::Reference<vxGeom::CompactMesh> m = makeMesh({0, 0, 0, 1, 0, 0, 0, 1, 0, 5, 5, 5, 1, 1, 0}, {0, 1, 2, 2, 1, 4});
    // Deleting 0 removes the first triangle, and 3 goes because nothing uses it. Vertices 1, 2 and
    // 4 become 0, 1 and 2, which turns (2, 1, 4) into (1, 0, 2).
    EXPECT_EQ(deleteVertices(*m, {0}), (std::vector<int>{0, 3}));
    EXPECT_EQ(vxGeomTest::trianglesOf(*m), (std::vector<int>{1, 0, 2}));
}

TEST(vxGeomMeshDeleteVerticesFast, LinesAndPolygonsAreRenumberedOrDropped)
{
    vx::Reference<vxGeom::CompactMesh> m = vxGeomTest::makeOctahedron();
    m->resizeLineArray(2);
    m->getLines()[0] = vxGeom::MeshLine{{5, 3}};
    m->getLines()[1] = vxGeom::MeshLine{{4, 5}};
    // The points of both polygons lie end to end, 3 + 4 = 7, and the lengths tell where one stops.
    m->resizePolyArrays(7, 2);
    const int polys[7] = {0, 2, 4, 1, 3, 5, 2};
    std::copy(polys, polys + 7, m->getPolyPoints());
    m->getPolyLengths()[0] = 3;
    m->getPolyLengths()[1] = 4;
    deleteVertices(*m, {4});
    ASSERT_EQ(m->getNumLines(), 1);
    // Line (5, 3) survives as (4, 3), while (4, 5) loses an end and is dropped. Likewise polygon
    // (0, 2, 4) goes and (1, 3, 5, 2) becomes (1, 3, 4, 2).
    EXPECT_EQ(m->getLines()[0][0], 4);
    EXPECT_EQ(m->getLines()[0][1], 3);
    ASSERT_EQ(m->getNumPolys(), 1);
    EXPECT_EQ(std::vector<int>(m->getPolyPoints(), m->getPolyPoints() + 4), (std::vector<int>{1, 3, 4, 2}));
}

TEST(vxGeomMeshDeleteVerticesFast, DeletingEverythingEmptiesAndAnnounces)
{
    vx::Reference<vxGeom::CompactMesh> plain = vxGeomTest::makeOctahedron();
    vxGeomTest::NoticeLog log(*plain);
    // The request is in descending order with 0 given twice; it comes back ascending and unique.
    EXPECT_EQ(deleteVertices(*plain, {5, 4, 3, 2, 1, 0, 0}), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(plain->getNumVertices(), 0);
    EXPECT_EQ(plain->getNumTriangles(), 0);
    EXPECT_EQ(log.types, (std::vector<int>{vxGeom::MeshModification::TopologyModified}));

    // A mesh on an array allocator cannot be swapped with a new mesh; it is
    // emptied all the same.
    vx::Reference<vxGeom::CompactMesh> pooled = vxGeomTest::makeOctahedron();
    pooled->setArrayAllocator(new HeapAllocator());
    // Attached once the allocator is in place, so the single notice expected below is the
    // deletion's.
    vxGeomTest::NoticeLog pooledLog(*pooled);
    deleteVertices(*pooled, {0, 1, 2, 3, 4, 5});
    EXPECT_EQ(pooled->getNumVertices(), 0);
    EXPECT_EQ(pooled->getNumTriangles(), 0);
    EXPECT_EQ(pooledLog.types.size(), 1u);
}

}  // namespace
