/*
 * Checks vertex and triangle normals on tiny meshes whose normals can be worked out by hand, along
 * with the change notices the computations send. A counter is attached to a mesh after it is
 * built, so it sees just what the computation under test reports.
 */
#include "Components/Geometry/alg/mesh/vxGeomMeshComputeNormals.h"

#include "Components/Geometry/defn/mesh/vxGeomMeshModification.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using vxGeom::CompactMesh;

// Registers its own address with the mesh's signal, so an instance must stay where it was
// constructed while notices can arrive.
struct NoticeCount {
    explicit NoticeCount(const CompactMesh& mesh)
    {
        mesh.modifiedSignal().addCallback(
            new vxRTB::FunctionArgMember<vxGeom::EntityModification&, NoticeCount>(this, &NoticeCount::on), client);
    }
    void on(vxGeom::EntityModification& m)
    {
        // Bits pile up over all notices, so the mask alone can't tell one notice from several; the
        // count does that. The cast relies on this signal passing mesh modifications.
        mask |= static_cast<vxGeom::MeshModification&>(m).getModifiedMask(), ++count;
    }
    vxRTB::SignalClient client;
    int count = 0;
    unsigned mask = 0;
};

// A flat square of two counter-clockwise triangles, plus vertex 4 used by none.
vx::Reference<CompactMesh> newSquare()
{
    const vxGeom::MeshVertex v[5] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {5, 5, 5}};
    vx::Reference<CompactMesh> mesh = new CompactMesh(5, v, nullptr, nullptr, nullptr);
    const int tris[6] = {0, 1, 2, 0, 2, 3};
    mesh->copyTriangles(2, tris);
    return mesh;
}

TEST(vxGeomMeshComputeNormals, VertexNormalsOfAFlatSquare)
{
    vx::Reference<CompactMesh> mesh = newSquare();
    NoticeCount notices(*mesh);
    vxGeom::meshComputeNormals(*mesh);
    ASSERT_NE(mesh->getNormals(), nullptr);
    // The loop includes vertex 4, which has no triangle to take a normal from and is still
    // expected to get (0, 0, 1).
    for (int v = 0; v < 5; ++v) {
        EXPECT_FLOAT_EQ(mesh->getNormals()[v].mX, 0.0f) << v;
        EXPECT_FLOAT_EQ(mesh->getNormals()[v].mY, 0.0f) << v;
        EXPECT_FLOAT_EQ(mesh->getNormals()[v].mZ, 1.0f) << v;
    }
    EXPECT_TRUE(mesh->getNormalsComputed());
    EXPECT_EQ(notices.count, 1);
    EXPECT_TRUE(notices.mask & vxGeom::MeshModification::NormalsBit);
}

TEST(vxGeomMeshComputeNormals, EveryTriangleWeighsTheSame)
{
    // Vertex 0 joins a large triangle facing +z and a small one facing +x.
    const vxGeom::MeshVertex v[5] = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {0, 0, 1}, {0, -1, 0}};
    vx::Reference<CompactMesh> mesh = new CompactMesh(5, v, nullptr, nullptr, nullptr);
    const int tris[6] = {0, 1, 2, 0, 3, 4};
    mesh->copyTriangles(2, tris);
    vxGeom::meshComputeNormals(*mesh);
    // The unit normals (0, 0, 1) and (1, 0, 0) add up to (1, 0, 1), which normalizes to about
    // 0.707 in x and z. Weighting by area, 50 against 0.5, would leave x near 0.01.
    const float s = 1 / std::sqrt(2.0f);
    EXPECT_FLOAT_EQ(mesh->getNormals()[0].mX, s);
    EXPECT_FLOAT_EQ(mesh->getNormals()[0].mZ, s);
}

TEST(vxGeomMeshComputeNormals, TriangleNormals)
{
    vx::Reference<CompactMesh> mesh = newSquare();
    NoticeCount notices(*mesh);
    vxGeom::meshComputeTriangleNormals(*mesh);
    ASSERT_NE(mesh->getTriangleNormals(), nullptr);
    for (int t = 0; t < 2; ++t)
        EXPECT_FLOAT_EQ(mesh->getTriangleNormals()[t].mZ, 1.0f);
    EXPECT_EQ(notices.count, 1);
    EXPECT_TRUE(notices.mask & vxGeom::MeshModification::TriangleNormalsBit);

    // Without triangles there is nothing to compute: the normals stay null and no notice goes out.
    vx::Reference<CompactMesh> bare = new CompactMesh(3, nullptr, nullptr, nullptr, nullptr);
    NoticeCount none(*bare);
    vxGeom::meshComputeTriangleNormals(*bare);
    EXPECT_EQ(bare->getTriangleNormals(), nullptr);
    EXPECT_EQ(none.count, 0);
}

}  // namespace
