/*
 * Checks a cache that keeps derived tables, such as adjacency, border loops and octrees, for each
 * mesh. Plain getters build what is missing and store it, while the Impl getters only look. The
 * cache listens to each mesh's modified and destroyed signals and drops that mesh's whole entry
 * when either fires. The tests follow an entry from its first lookup to its removal and count the
 * signal connections, which must go when the cache does.
 */
#include "Components/Geometry/alg/mesh/vxGeomMeshCache.h"

#include "Components/Geometry/defn/mesh/vxGeomMeshModification.h"
#include "Components/Geometry/vxGeomTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using vxGeom::CompactMesh;
using vxGeomTest::makeSquare;

// Sends a notice that concerns normals alone. Adjacency does not depend on normals, so a cache
// that empties on this notice does not sort changes by kind.
void sendNormalsChanged(CompactMesh& mesh)
{
    mesh.allocNormalArray();
    vxGeom::MeshModification notice(&mesh, vxGeom::MeshModification::Other);
    notice.normalsModified();
    mesh.modified(notice);
}

TEST(vxGeomMeshCache, BuildsAdjacencyOnceAndSharesIt)
{
    vx::Reference<CompactMesh> mesh = makeSquare();
    vxGeom::SimpleMeshCache cache;
    EXPECT_FALSE(cache.getAdjTrisImpl(*mesh));
    // A lookup that finds nothing still makes an entry for the mesh.
    EXPECT_EQ(cache.getNumEntries(), 1);

    vx::Reference<vxGeom::MeshAdjVertices> vertices = cache.getAdjVertices(*mesh);
    ASSERT_TRUE(vertices);
    EXPECT_EQ(vertices->mNumVertices, 4);
    EXPECT_EQ(vertices->neighbours(0)[0], 3);
    // Building the vertex table needed the triangle table, which was stored along the way and is
    // now found without a build.
    vx::Reference<vxGeom::MeshAdjTris> tris = cache.getAdjTrisImpl(*mesh);
    ASSERT_TRUE(tris);
    EXPECT_EQ(cache.getAdjTris(*mesh).get(), tris.get());
    EXPECT_EQ(cache.getAdjVertices(*mesh).get(), vertices.get());
    EXPECT_EQ(tris->mSets.setSize(0), 2);
}

TEST(vxGeomMeshCache, AnyModificationEmptiesEverySlot)
{
    vx::Reference<CompactMesh> mesh = makeSquare();
    vxGeom::SimpleMeshCache cache;
    vx::Reference<vxGeom::MeshAdjTris> before = cache.getAdjTris(*mesh);
    cache.getAdjVertices(*mesh);
    vx::Reference<vxGeom::MeshBoundaries> loops = new vxGeom::MeshBoundaries;
    vx::Reference<vxGeom::Octree> octree =
        new vxGeom::Octree(0, nullptr, vxGeom::BoundingBox{{0, 0, 0}, {1, 1, 1}}, false, 8);
    cache.setBoundariesImpl(*mesh, loops);
    cache.setOctreeImpl(*mesh, octree);
    cache.setOctreeLinesImpl(*mesh, new vxGeom::OctreeLines);
    cache.setOctreeTrisImpl(*mesh, new vxGeom::OctreeTris);
    EXPECT_EQ(cache.getBoundariesImpl(*mesh).get(), loops.get());
    EXPECT_EQ(cache.getOctreeImpl(*mesh).get(), octree.get());

    sendNormalsChanged(*mesh);
    // The count has to be read before the lookups below, since a lookup on an unknown mesh makes a
    // new entry.
    EXPECT_EQ(cache.getNumEntries(), 0);
    EXPECT_FALSE(cache.getAdjTrisImpl(*mesh));
    EXPECT_FALSE(cache.getAdjVerticesImpl(*mesh));
    EXPECT_FALSE(cache.getOctreeImpl(*mesh));
    EXPECT_FALSE(cache.getOctreeTrisImpl(*mesh));
    EXPECT_FALSE(cache.getOctreeLinesImpl(*mesh));
    EXPECT_FALSE(cache.getBoundariesImpl(*mesh));

    vx::Reference<vxGeom::MeshAdjTris> after = cache.getAdjTris(*mesh);
    EXPECT_NE(after.get(), before.get());
    // The caller's old table survives the cache's forgetting it.
    EXPECT_EQ(before->mSets.getNumSets(), 4);

    cache.setBoundariesImpl(*mesh, loops);
    // Storing null empties the slot again.
    cache.setBoundariesImpl(*mesh, nullptr);
    EXPECT_FALSE(cache.getBoundariesImpl(*mesh));
}

TEST(vxGeomMeshCache, ListensOnceAndLeavesNoConnectionBehind)
{
    vx::Reference<CompactMesh> mesh = makeSquare();
    auto cache = std::make_unique<vxGeom::SimpleMeshCache>();
    for (int round = 0; round < 3; ++round) {
        cache->getAdjTris(*mesh);
        cache->getAdjVertices(*mesh);
        // Each round rebuilds an entry that the last notice removed. Connections left over from
        // earlier rounds would show up here as a count of two or three.
        EXPECT_EQ(mesh->modifiedSignal().numConnections(), 1);
        EXPECT_EQ(mesh->destroyedSignal().numConnections(), 1);
        sendNormalsChanged(*mesh);
    }
    // Gives the cache a live entry again, so that destroying it has connections to break while the
    // mesh lives on.
    cache->getAdjTris(*mesh);
    cache.reset();
    EXPECT_EQ(mesh->modifiedSignal().numConnections(), 0);
    EXPECT_EQ(mesh->destroyedSignal().numConnections(), 0);
}

TEST(vxGeomMeshCache, ADestroyedMeshLosesItsEntry)
{
    vxGeom::SimpleMeshCache cache;
    vx::Reference<CompactMesh> kept = makeSquare();
    cache.getAdjTris(*kept);
    {
        vx::Reference<CompactMesh> mesh = makeSquare();
        cache.getAdjVertices(*mesh);
        EXPECT_EQ(cache.getNumEntries(), 2);
    }
    // The cache does not keep a mesh alive: its last reference went with the block, and the
    // destroyed signal removed the entry.
    EXPECT_EQ(cache.getNumEntries(), 1);
    EXPECT_TRUE(cache.getAdjTrisImpl(*kept));
}

}  // namespace
