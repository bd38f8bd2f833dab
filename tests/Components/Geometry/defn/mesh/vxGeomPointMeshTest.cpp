/*
 * Exercises a mesh that holds only per-vertex arrays, looked up by name or by position. The tests
 * allocate, resize, copy and drop arrays, then send change notices through modified(), which
 * discards arrays the notice calls invalid and makes cached bounds and UV ranges be computed
 * again. Writing through a raw array pointer does not refresh those caches, so a notice has to
 * follow before the next query.
 */
#include "Components/Geometry/defn/mesh/vxGeomPointMesh.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshModification.h"

#include <gtest/gtest.h>

#include <vector>

using vxGeom::MeshModification;
using vxGeom::PointMesh;

namespace {

// Builds a mesh with positions only; the three null arguments stand for absent normals, UVs and
// colours.
vx::Reference<PointMesh> meshOf(std::vector<vxGeom::MeshVertex> vertices)
{
    return new PointMesh(static_cast<int>(vertices.size()), vertices.data(), nullptr, nullptr, nullptr);
}

// Lists the arrays in the mesh's own order, walking positions until getAttributes() returns null,
// so a test can check contents and order in one comparison.
std::vector<std::string> names(const PointMesh& mesh)
{
    std::vector<std::string> out;
    for (int i = 0; const vxGeom::MeshAttributes* a = mesh.getAttributes(i); ++i)
        out.push_back(a->getName().asChar());
    return out;
}

// Counts notices and remembers what the last one declared modified.
struct PointMeshListener {
    int notices = 0;
    bool normalsReportedModified = false;
    vxRTB::SignalClient client;

    // The callback holds this object's address, so a listener has to stay where it was built while
    // it is connected.
    explicit PointMeshListener(const PointMesh& mesh)
    {
        mesh.modifiedSignal().addCallback(
            new vxRTB::FunctionArgMember<vxGeom::EntityModification&, PointMeshListener>(this, &PointMeshListener::onModified), client);
    }
    void onModified(vxGeom::EntityModification& m)
    {
        ++notices;
        // The signal passes the base class, and this unchecked cast holds because these tests send
        // nothing but MeshModification objects.
        normalsReportedModified = static_cast<MeshModification&>(m).areVertexAttribsModified("normals");
    }
};

}  // namespace

TEST(GeomPointMesh, AllocAttributesRules)
{
    vx::Reference<PointMesh> empty = new PointMesh;
    // Arrays are sized by the vertex count, so a mesh without vertices refuses them, custom or
    // standard.
    EXPECT_EQ(empty->allocAttributes("weights", 1), nullptr);
    empty->allocNormalArray();
    EXPECT_EQ(empty->getNormals(), nullptr);

    vx::Reference<PointMesh> mesh = meshOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    // A standard array has a fixed width: normals take 3 floats per vertex, so 2 and 4 are
    // refused, and asking again with 3 returns the array already there.
    EXPECT_EQ(mesh->allocAttributes("normals", 2), nullptr);
    vxGeom::MeshAttributes* normals = mesh->allocAttributes("normals", 3);
    ASSERT_NE(normals, nullptr);
    EXPECT_NE(mesh->getNormals(), nullptr);
    EXPECT_EQ(mesh->allocAttributes("normals", 3), normals);
    EXPECT_EQ(mesh->allocAttributes("normals", 4), nullptr);
    EXPECT_EQ(mesh->allocAttributes("vertices", 3), nullptr);
    // A custom array picks its own width, but 0 and 5 are refused; a failed request must not leave
    // an empty entry behind, which the later name count of 3 confirms.
    EXPECT_EQ(mesh->allocAttributes("weights", 0), nullptr);
    EXPECT_EQ(mesh->allocAttributes("weights", 5), nullptr);
    EXPECT_EQ(mesh->allocAttributes("uvs", 3), nullptr);

    vxGeom::MeshAttributes* weights = mesh->allocAttributes("weights", 1);
    ASSERT_NE(weights, nullptr);
    EXPECT_EQ(weights->getNumElements(), 3);
    EXPECT_EQ(mesh->getAttributes("weights"), weights);
    vx::set<vxString::CString> all;
    mesh->getAttributeNames(all);
    EXPECT_EQ(all.size(), 3);
    EXPECT_EQ(all.count("weights"), 1);
    EXPECT_EQ(names(*mesh), (std::vector<std::string>{"vertices", "normals", "weights"}));

    // Vertices cannot be deleted by name, and an unknown name is ignored without harm to the other
    // arrays.
    mesh->deleteAttributes("vertices");
    mesh->deleteAttributes("nothing");
    EXPECT_NE(mesh->getVertices(), nullptr);
    mesh->deleteNormals();
    EXPECT_EQ(mesh->getNormals(), nullptr);
    EXPECT_EQ(names(*mesh), (std::vector<std::string>{"vertices", "weights"}));
}

TEST(GeomPointMesh, ResizeVertexArray)
{
    vx::Reference<PointMesh> mesh = new PointMesh;
    mesh->resizeVertexArray(10);
    EXPECT_EQ(names(*mesh), (std::vector<std::string>{"vertices"}));
    for (int i = 0; i < 10; ++i)
        mesh->getVertices()[i].set(float(i), 0, 0);
    mesh->allocUVArray();
    mesh->allocColourArray();
    mesh->allocSTArray();
    for (int i = 0; i < 10; ++i)
        mesh->getUVs()[i].set(float(i), float(-i));

    // Shrinking keeps the leading elements and cuts every array to the same count, so the UV at
    // index 3 is still (3, -3).
    mesh->resizeVertexArray(4);
    EXPECT_EQ(mesh->getNumVertices(), 4);
    for (int i = 0; i < mesh->getAttributes(0)->getNumElements(); ++i)
        EXPECT_EQ(mesh->getVertices()[i].mX, float(i));
    for (int p = 0; const vxGeom::MeshAttributes* a = mesh->getAttributes(p); ++p)
        EXPECT_EQ(a->getNumElements(), 4);
    EXPECT_EQ(mesh->getUVs()[3].mV, -3.0f);

    // A count of zero removes the arrays altogether, so the pointers become null instead of
    // pointing at empty storage.
    mesh->resizeVertexArray(0);
    EXPECT_EQ(mesh->getAttributes(0), nullptr);
    EXPECT_EQ(mesh->getVertices(), nullptr);
    EXPECT_EQ(mesh->getUVs(), nullptr);
}

TEST(GeomPointMesh, BoundingBoxIsCachedUntilNotified)
{
    vx::Reference<PointMesh> none = new PointMesh;
    EXPECT_EQ(none->getVertices(), nullptr);
    vxGeom::BoundingBox box;
    none->getBoundingBox(box);
    EXPECT_FALSE(box.isValid());
    vxLinear::Range3d range;
    // The range starts out holding a point, so finding it unbounded afterwards proves that the
    // call reset it.
    range.set(vxLinear::Point(0, 0, 0).data());
    none->getBoundingBox(range);
    EXPECT_TRUE(range.isUnbounded());

    vx::Reference<PointMesh> mesh = meshOf({{0, 0, 0}, {1, 2, 3}});
    mesh->getBoundingBox(box);
    EXPECT_EQ(box.maxPt(), vxLinear::PointFlt(1, 2, 3));

    mesh->getVertices()[1].set(5, 5, 5);
    mesh->getBoundingBox(box);
    EXPECT_EQ(box.maxPt(), vxLinear::PointFlt(1, 2, 3));  // still cached

    // The Other preset marks nothing as modified, so the vertices are declared by hand; after the
    // notice the box is measured again from both points.
    MeshModification m(mesh.get(), MeshModification::Other);
    m.vertexAttribsModified(PointMesh::VerticesName);
    mesh->modified(m);
    mesh->getBoundingBox(range);
    EXPECT_EQ(range.max(), vxLinear::Point(5, 5, 5));
    EXPECT_EQ(range.min(), vxLinear::Point(0, 0, 0));
}

TEST(GeomPointMesh, UVRangeCanBeSetAndIsRescannedAfterNotice)
{
    const vxGeom::MeshVertex v[2] = {{0, 0, 0}, {1, 1, 1}};
    const vxGeom::MeshUV uv[2] = {{0.25f, 0.5f}, {0.75f, 1}};
    vx::Reference<PointMesh> mesh = new PointMesh(2, v, nullptr, uv, nullptr);
    EXPECT_EQ(mesh->getUVRange(), vxLinear::Range2d(0.25, 0.5, 0.75, 1));

    // A range set by hand overrides the scanned one, but only until a notice says the UVs changed;
    // then the scan's 0.25..0.75 by 0.5..1 returns.
    mesh->setUVRange(vxLinear::Range2d(0, 0, 2, 2));
    EXPECT_EQ(mesh->getUVRange(), vxLinear::Range2d(0, 0, 2, 2));

    MeshModification m(mesh.get(), MeshModification::Other);
    m.uvsModified();
    mesh->modified(m);
    EXPECT_EQ(mesh->getUVRange(), vxLinear::Range2d(0.25, 0.5, 0.75, 1));

    vx::Reference<PointMesh> noUVs = meshOf({{0, 0, 0}});
    EXPECT_TRUE(noUVs->getUVRange().isUnbounded());
}

TEST(GeomPointMesh, TransformDropsNormalsAndKeepsCustomArrays)
{
    const vxGeom::MeshVertex v[1] = {{0, 0, 0}};
    const vxGeom::MeshNormal n[1] = {{0, 0, 1}};
    vx::Reference<PointMesh> mesh = new PointMesh(1, v, n, nullptr, nullptr);
    mesh->allocAttributes("weights", 2);
    PointMeshListener listener(*mesh);

    MeshModification m(mesh.get(), MeshModification::Transformed);
    mesh->modified(m);
    EXPECT_EQ(names(*mesh), (std::vector<std::string>{"vertices", "weights"}));
    EXPECT_EQ(mesh->getNormals(), nullptr);
    EXPECT_EQ(listener.notices, 1);
    EXPECT_TRUE(listener.normalsReportedModified);  // the dropped array is reported

    mesh->allocNormalArray();
    MeshModification kept(mesh.get(), MeshModification::Transformed);
    // A transform normally invalidates normals. Declaring them modified before sending the notice
    // says they were already updated, and that keeps the array.
    kept.normalsModified();
    mesh->modified(kept);
    EXPECT_NE(mesh->getNormals(), nullptr);
}

TEST(GeomPointMesh, TopologyChangeDropsAllButDeclaredArrays)
{
    const vxGeom::MeshVertex v[1] = {{0, 0, 0}};
    const vxGeom::MeshNormal n[1] = {{0, 0, 1}};
    const vxGeom::MeshUV uv[1] = {{0, 0}};
    const vxGeom::MeshColour c[1] = {{1, 1, 1, 1}};
    vx::Reference<PointMesh> mesh = new PointMesh(1, v, n, uv, c);
    EXPECT_EQ(mesh->getSTs(), nullptr);
    mesh->allocAttributes("weights", 1);
    mesh->allocAttributes("ids", 1);

    MeshModification m(mesh.get(), MeshModification::TopologyModified);
    m.uvsModified();
    m.vertexAttribsModified("ids");
    mesh->modified(m);
    EXPECT_EQ(names(*mesh), (std::vector<std::string>{"vertices", "uvs", "ids"}));
    // modified() writes back into the notice: arrays it dropped are marked as modified, so
    // listeners learn of them as well.
    EXPECT_TRUE(m.areVertexAttribsModified("weights"));
    EXPECT_TRUE(m.areVertexAttribsModified("normals"));
}

TEST(GeomPointMesh, AssignmentAndSwap)
{
    const vxGeom::MeshVertex v[2] = {{0, 0, 0}, {1, 2, 3}};
    const vxGeom::MeshNormal n[2] = {{0, 0, 1}, {0, 1, 0}};
    vx::Reference<PointMesh> a = new PointMesh(2, v, n, nullptr, nullptr);
    a->setNormalsComputed(true);
    EXPECT_TRUE(a->getNormalsComputed());

    // The target starts with one vertex and no normals, so the assignment has to change both its
    // size and its set of arrays; the self-assignment after it must leave that intact.
    vx::Reference<PointMesh> b = meshOf({{9, 9, 9}});
    *b = *a;
    *b = *b;
    EXPECT_EQ(b->getNumVertices(), 2);
    EXPECT_EQ(b->getVertices()[1].mZ, 3.0f);
    EXPECT_NE(b->getVertices(), a->getVertices());
    EXPECT_EQ(b->getNormals()[1].mY, 1.0f);
    EXPECT_TRUE(b->getNormalsComputed());

    vx::Reference<PointMesh> c = meshOf({{7, 7, 7}});
    c->swap(*b);
    EXPECT_EQ(c->getNumVertices(), 2);
    EXPECT_NE(c->getNormals(), nullptr);
    EXPECT_EQ(b->getNumVertices(), 1);
    EXPECT_EQ(b->getNormals(), nullptr);
    EXPECT_EQ(b->getVertices()[0].mX, 7.0f);

    // Two arrays, vertices and normals, each hold 2 vertices of 3 floats: 6 * 4 = 24 bytes, plus
    // one attribute record apiece, on top of the mesh object.
    EXPECT_EQ(c->getSizeInBytes(), int(sizeof(PointMesh)) + 2 * (6 * 4 + int(sizeof(vxGeom::MeshAttributes))));
}
