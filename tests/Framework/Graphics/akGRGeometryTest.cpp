/*
 * Checks what geometries report about themselves: whether they hold surfaces or curves, how they
 * compare, and what box bounds them. CompactMeshGeometry wraps a compact mesh and answers from its
 * contents or from an explicit choice, while Mesh answers from the attribute buffers and strip
 * keys it was given. Those buffers and keys refer to data the caller owns, so several checks
 * change the data afterwards and look at what the mesh then says.
 */
#include "Framework/Graphics/Geometry/akGRCompactMeshGeometry.h"
#include "Framework/Graphics/Geometry/akGRMesh.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshSequence.h"
#include "akGRTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace akGR;

// A mesh with one line and no triangles. Its box runs from (0, 0, 0) to (1, 2, 3), so a mixed-up
// axis shows in the numbers.
vx::Reference<vxGeom::CompactMesh> lines()
{
    const vxGeom::MeshVertex vertices[] = {{0, 0, 0}, {1, 2, 3}};
    vx::Reference<vxGeom::CompactMesh> mesh(new vxGeom::CompactMesh(2, vertices, nullptr, nullptr, nullptr));
    mesh->resizeLineArray(1);
    mesh->getLines()[0] = {{0, 1}};
    return mesh;
}

TEST(CompactMeshGeometry, ChoosesWhatTheMeshHasOnlyOneOf)
{
    // With a line added to its triangles the mesh is ambiguous, and until a kind is chosen the
    // geometry reports neither surface nor curves.
    vx::Reference<vxGeom::CompactMesh> both = grtest::square(0, 0, 1, 1);
    both->resizeLineArray(1);
    both->getLines()[0] = {{0, 1}};
    struct Case {
        vx::Reference<vxGeom::CompactMesh> mesh;
        bool surface, curves;
    } const cases[] = {{grtest::square(0, 0, 1, 1), true, false}, {lines(), false, true}, {both, false, false}};
    for (const Case& c : cases) {
        CompactMeshGeometry geometry(c.mesh);
        EXPECT_EQ(geometry.hasSurfaceData(), c.surface);
        EXPECT_EQ(geometry.hasCurveData(), c.curves);
    }
    CompactMeshGeometry chosen(both);
    chosen.setActiveGeometry(CompactMeshGeometry::kCurves);
    EXPECT_TRUE(chosen.hasCurveData());
    EXPECT_FALSE(chosen.hasSurfaceData());
    EXPECT_TRUE(chosen.hasUVs());
    EXPECT_FALSE(CompactMeshGeometry(lines()).hasUVs());
}

TEST(Geometry, ComparesMeshesByIdentityAndClassesNeverEqual)
{
    vx::Reference<vxGeom::CompactMesh> mesh = grtest::square(0, 0, 1, 1);
    vx::Reference<Geometry> a(new CompactMeshGeometry(mesh)), b(new CompactMeshGeometry(mesh));
    // The chosen kind takes no part in comparison: b now shows curves and must still equal a, as
    // both wrap the same mesh.
    static_cast<CompactMeshGeometry&>(*b).setActiveGeometry(CompactMeshGeometry::kCurves);
    vx::Reference<Geometry> other(new CompactMeshGeometry(grtest::square(0, 0, 1, 1)));
    vx::Reference<Geometry> gpu(new Mesh), gpu2(new Mesh);
    EXPECT_EQ(a->compare(*b), 0);
    EXPECT_NE(a->compare(*other), 0);
    // Swapping the operands must negate the result, also across classes, or sorting by it would
    // have no consistent order.
    EXPECT_EQ(a->compare(*other), -other->compare(*a));
    EXPECT_NE(a->compare(*gpu), 0);
    EXPECT_EQ(a->compare(*gpu), -gpu->compare(*a));
    EXPECT_EQ(gpu->compare(*gpu), 0);
    EXPECT_NE(gpu->compare(*gpu2), 0);
}

TEST(CompactMeshGeometry, BoxFollowsTheMesh)
{
    const vxGeom::BoundingBox box = CompactMeshGeometry(lines()).getBoundingBox();
    EXPECT_EQ(box.mMin[0], 0);
    EXPECT_EQ(box.mMax[2], 3);
    EXPECT_FALSE(CompactMeshGeometry(vx::Reference<vxGeom::CompactMesh>(new vxGeom::CompactMesh))
                     .getBoundingBox()
                     .isValid());
}

class MeshTest : public grtest::GraphicsTest {};

TEST_F(MeshTest, BuffersByIdentifierAndName)
{
    float positions[6] = {0, 0, 0, 1, 2, 3};
    float normals[6] = {0, 0, 1, 0, 0, 1};
    vx::Reference<VertexAttributeBuffer> p(new VertexAttributeBuffer(
        VertexAttributeKey::create(positions, sizeof positions),
        new VertexAttribute(vxGeom::PointMesh::VerticesName, 3, VertexAttribute::kPositions)));
    vx::Reference<VertexAttributeBuffer> n(new VertexAttributeBuffer(
        VertexAttributeKey::create(normals, sizeof normals),
        new VertexAttribute(vxGeom::PointMesh::NormalsName, 3, VertexAttribute::kNormals)));
    Mesh mesh;
    mesh.addBuffer(p);
    mesh.addBuffer(n);
    // Adding a buffer a second time must not disturb the lookups that follow.
    mesh.addBuffer(n);
    EXPECT_EQ(mesh.getBufferByID(VertexAttribute::kPositions), p.get());
    EXPECT_EQ(mesh.getBufferByID(VertexAttribute::kNormals), n.get());
    EXPECT_EQ(mesh.getBufferByID(VertexAttribute::kNone), nullptr);
    EXPECT_EQ(mesh.getBufferByID(VertexAttribute::kUVs), nullptr);
    EXPECT_EQ(mesh.getBuffer(vxGeom::PointMesh::NormalsName), n.get());
    EXPECT_EQ(mesh.getBuffer(vxGeom::PointMesh::UVsName), nullptr);
    EXPECT_FALSE(mesh.hasUVs());
    EXPECT_EQ(p->getBuffer(), positions);
    // The stride counts floats, not bytes: three for a packed position.
    EXPECT_EQ(p->getStride(), 3);

    // No vertices: the box stays invalid.
    EXPECT_FALSE(mesh.getBoundingBox().isValid());
    // The caller sets the vertex count; adding buffers does not. The invalid box found before is
    // not kept, so the next call computes one from the two vertices.
    mesh.mNumVertices = 2;
    EXPECT_EQ(mesh.getBoundingBox().mMax[1], 2);
    // Kept until invalidated.
    positions[4] = 5;
    // The second vertex's y has changed from 2 to 5 in the caller's array, but the box computed
    // earlier is still returned.
    EXPECT_EQ(mesh.getBoundingBox().mMax[1], 2);
    mesh.setBoundingBoxInvalid();
    EXPECT_EQ(mesh.getBoundingBox().mMax[1], 5);
    EXPECT_EQ(mesh.getBoundingBox().mMin[1], 0);
}

TEST_F(MeshTest, SurfaceWhileTheStripKeyHasData)
{
    vxGeom::MeshSequenceShort strips;
    Mesh mesh;
    EXPECT_FALSE(mesh.hasSurfaceData());
    MeshSequenceKey key = MeshSequenceKey::create(&strips);
    mesh.setTriStrips(key);
    EXPECT_TRUE(mesh.hasSurfaceData());
    EXPECT_FALSE(mesh.hasCurveData());
    // The mesh asks its key each time, so removing the data through this handle changes its answer
    // without another setTriStrips. The strips were empty all along: what counts is that the key
    // has data, not that there are indices.
    key.remove();
    EXPECT_FALSE(mesh.hasSurfaceData());
}

}  // namespace
