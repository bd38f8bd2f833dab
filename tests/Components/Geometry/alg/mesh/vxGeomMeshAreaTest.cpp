/*
 * Checks surface measuring on meshes small enough to work out by hand. One right triangle shows
 * which channel is measured and how a placement's matrix enters, and a strip of squares shows that
 * the sum stays the same once a thread pool is installed. Each test builds its own mesh, but the
 * installed pool is shared state, so the last test takes it out again.
 */
#include "Components/Geometry/alg/mesh/vxGeomMeshArea.h"

#include "Components/Base/Thread/vxThreadPool.h"

#include <gtest/gtest.h>

namespace {

using vxGeom::CompactMesh;

// The unit right triangle, with texture coordinates twice its size and no "sts".
vx::Reference<CompactMesh> newRightTriangle()
{
    const vxGeom::MeshVertex v[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const vxGeom::MeshUV uv[3] = {{0, 0}, {2, 0}, {0, 2}};
    vx::Reference<CompactMesh> mesh = new CompactMesh(3, v, nullptr, uv, nullptr);
    const int tri[3] = {0, 1, 2};
    mesh->copyTriangles(1, tri);
    return mesh;
}

TEST(vxGeomMeshArea, MeasuresPositionsUnderThePlacementsLinearPart)
{
    vx::Reference<CompactMesh> mesh = newRightTriangle();
    EXPECT_FLOAT_EQ(vxGeom::meshArea(*mesh, vxGeom::MeshChannelVertices), 0.5f);

    vxLinear::AffineMatrixFlt scaled(2.0f);
    scaled.m[3][0] = 10.0f;  // the translation plays no part
    scaled.m[3][2] = -4.0f;
    // Doubling both sides multiplies the area by four, so 0.5 becomes 2.
    EXPECT_FLOAT_EQ(vxGeom::meshArea(vxGeom::MeshPlacement(scaled, mesh.get()), vxGeom::MeshChannelVertices), 2.0f);
}

TEST(vxGeomMeshArea, MeasuresTextureChannelsAndNothingElse)
{
    vx::Reference<CompactMesh> mesh = newRightTriangle();
    vxLinear::AffineMatrixFlt scaled(3.0f);
    // The texture triangle has two sides of 2 and so an area of 2; the placement's scale of 3 acts
    // on positions and leaves it alone.
    EXPECT_FLOAT_EQ(vxGeom::meshArea(vxGeom::MeshPlacement(scaled, mesh.get()), vxGeom::MeshChannelUVs), 2.0f);
    EXPECT_EQ(vxGeom::meshArea(*mesh, vxGeom::MeshChannelSTs), 0.0f);
    EXPECT_EQ(vxGeom::meshArea(*mesh, vxGeom::MeshChannel(1)), 0.0f);
    // A placement without a mesh measures as zero.
    EXPECT_EQ(vxGeom::meshArea(vxGeom::MeshPlacement(), vxGeom::MeshChannelVertices), 0.0f);
}

TEST(vxGeomMeshArea, SumsTheSameOnEveryPoolSize)
{
    // A strip of 7 unit squares in the plane z = 0: area 7.
    const int columns = 8;
    vxGeom::MeshVertex v[2 * columns];
    for (int i = 0; i < columns; ++i) {
        v[i] = {float(i), 0, 0};
        v[columns + i] = {float(i), 1, 0};
    }
    vx::Reference<CompactMesh> mesh = new CompactMesh(2 * columns, v, nullptr, nullptr, nullptr);
    int tris[6 * (columns - 1)];
    for (int i = 0; i + 1 < columns; ++i) {
        const int quad[6] = {i, i + 1, columns + i + 1, i, columns + i + 1, columns + i};
        std::copy(quad, quad + 6, tris + 6 * i);
    }
    mesh->copyTriangles(2 * (columns - 1), tris);
    EXPECT_FLOAT_EQ(vxGeom::meshArea(*mesh, vxGeom::MeshChannelVertices), 7.0f);
    vxThread::Pool pool(3);
    vxUtil::ThreadPool::install(&pool);
    const float area = vxGeom::meshArea(*mesh, vxGeom::MeshChannelVertices);
    // The pool lives on this stack frame, so it is uninstalled before it goes out of scope.
    vxUtil::ThreadPool::install(nullptr);
    EXPECT_FLOAT_EQ(area, 7.0f);
}

}  // namespace
