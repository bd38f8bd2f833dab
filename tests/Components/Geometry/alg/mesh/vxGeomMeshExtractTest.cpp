/*
 * Copies a listed part of a mesh into a new one and checks the arrays and the two index maps. The
 * maps run from old to new numbers, have one entry per source vertex or triangle, and hold -1 for
 * what was not taken. meshExtract allocates them and the caller releases them with delete[].
 */
#include "Components/Geometry/alg/mesh/vxGeomMeshExtract.h"

#include "Components/Geometry/defn/mesh/vxGeomMeshSubset.h"
#include "Components/Geometry/vxGeomTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using vxGeomTest::makeMesh;

TEST(vxGeomMeshExtract, WholeMeshIsACopyWithIdentityMaps)
{
    vx::Reference<vxGeom::CompactMesh> src = vxGeomTest::makeOctahedron();
    src->allocUVArray();
    // Each vertex gets a different u, so data copied to the wrong vertex would be noticed.
    for (int v = 0; v < 6; ++v)
        src->getUVs()[v].set(static_cast<float>(v), 0.5f);
    std::vector<int> all = {0, 1, 2, 3, 4, 5}, tris = {0, 1, 2, 3, 4, 5, 6, 7};
    vxGeom::MeshSubset subset(6, all.data(), 8, tris.data());
    vxGeom::CompactMesh out;
    vxGeomTest::NoticeLog log(out);
    int* vmap = nullptr;
    int* tmap = nullptr;
    vxGeom::meshExtract(out, *src, subset, vmap, tmap);
    EXPECT_EQ(vxGeomTest::positionsOf(out), vxGeomTest::positionsOf(*src));
    EXPECT_EQ(vxGeomTest::trianglesOf(out), vxGeomTest::trianglesOf(*src));
    ASSERT_NE(out.getUVs(), nullptr);
    EXPECT_EQ(out.getUVs()[5].mU, 5.0f);
    EXPECT_EQ(std::vector<int>(vmap, vmap + 6), all);
    EXPECT_EQ(std::vector<int>(tmap, tmap + 8), tris);
    EXPECT_EQ(log.types, (std::vector<int>{vxGeom::MeshModification::TopologyModified}));
    delete[] vmap;
    delete[] tmap;
}

TEST(vxGeomMeshExtract, SubsetRenumbersAndMapsTheRestToMinusOne)
{
    vx::Reference<vxGeom::CompactMesh> src = vxGeomTest::makeOctahedron();
    // Triangle 1 is (2, 1, 4); triangle 6 (3, 1, 5) has an unlisted corner
    // and is left out rather than pointing past the new vertices.
    std::vector<int> verts = {4, 1, 2}, tris = {1, 6};
    vxGeom::MeshSubset subset(3, verts.data(), 2, tris.data());
    vxGeom::CompactMesh out;
    int* vmap = nullptr;
    int* tmap = nullptr;
    vxGeom::meshExtract(out, *src, subset, vmap, tmap);
    EXPECT_EQ(out.getNumVertices(), 3);
    // New numbers follow the order of the list, not that of the source: 4, 1, 2 become 0, 1, 2.
    EXPECT_EQ(vxGeomTest::positionsOf(out), (std::vector<float>{0, 0, 1, -1, 0, 0, 0, 1, 0}));
    // Through that numbering (2, 1, 4) becomes (2, 1, 0).
    EXPECT_EQ(vxGeomTest::trianglesOf(out), (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(std::vector<int>(vmap, vmap + 6), (std::vector<int>{-1, 1, 2, -1, 0, -1}));
    // Triangle 6 was listed but left out, so it maps to -1 just like the unlisted ones.
    EXPECT_EQ(std::vector<int>(tmap, tmap + 8), (std::vector<int>{-1, 0, -1, -1, -1, -1, -1, -1}));
    delete[] vmap;
    delete[] tmap;
}

}  // namespace
