/*
 * Checks how a triangle mesh keeps its parts consistent when it is resized, copied, swapped, moved
 * to another allocator or told of a change. Many tests start from one square with its optional
 * parts filled in, then look at which parts remain. A modification notice names the kind of
 * change, and flags set on it beforehand protect parts the caller has dealt with. Stale parts are
 * dropped before listeners are called. The size in bytes is checked too, as transactions charge
 * for it.
 */
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshModification.h"
#include "Components/Geometry/defn/mesh/vxGeomMoveableArrayAllocator.h"
#include "Components/Geometry/defn/mesh/vxGeomMoveableMesh.h"
#include "Framework/Transaction/IO/akTXNGetSize.h"
#include "Framework/Transaction/akTXNImmutableReference.h"
#include "Framework/Transaction/akTXNManager.h"

#include "Components/Base/OS/vxOSMappedFileAllocator.h"

#include <gtest/gtest.h>

#include <vector>

using vxGeom::CompactMesh;
using vxGeom::MeshModification;

namespace {

// A square of two triangles with normals, uvs, a custom array, strips, fans,
// line strips, polygons and lines: every part a notice can drop.
vx::Reference<CompactMesh> fullSquare()
{
    const vxGeom::MeshVertex v[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const vxGeom::MeshNormal n[4] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    const vxGeom::MeshUV uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    vx::Reference<CompactMesh> mesh = new CompactMesh(4, v, n, uv, nullptr);
    mesh->allocAttributes("weights", 1);
    const int tris[6] = {0, 1, 2, 0, 2, 3};
    mesh->copyTriangles(2, tris);
    // Triangles must come first, since allocating triangle normals on a mesh with none does
    // nothing.
    mesh->allocTriangleNormalArray();
    mesh->resizeLineArray(1);
    mesh->getLines()[0] = {{0, 2}};
    // The four resize methods share one signature, so a member pointer gives each kind four points
    // and one run.
    for (auto resize : {&CompactMesh::resizeTriStripArrays, &CompactMesh::resizeTriFanArrays,
                        &CompactMesh::resizeLineStripArrays, &CompactMesh::resizePolyArrays})
        (mesh.get()->*resize)(4, 1);
    // A strip visits the square in zigzag order, 0 1 3 2, giving triangles 0 1 3 and 1 3 2; the
    // fan, line strip and polygon walk round its corners instead.
    const int run[4] = {0, 1, 3, 2};
    for (int i = 0; i < 4; ++i) {
        mesh->getTriStripPoints()[i] = run[i];
        mesh->getTriFanPoints()[i] = i;
        mesh->getLineStripPoints()[i] = i;
        mesh->getPolyPoints()[i] = i;
    }
    mesh->getTriStripLengths()[0] = mesh->getTriFanLengths()[0] = 4;
    mesh->getLineStripLengths()[0] = mesh->getPolyLengths()[0] = 4;
    return mesh;
}

// Walks the indices until the first null, so the names come out in index order, which the tests
// compare too.
std::vector<std::string> namesOf(const vxGeom::PointMesh& mesh)
{
    std::vector<std::string> out;
    for (int i = 0; const vxGeom::MeshAttributes* a = mesh.getAttributes(i); ++i)
        out.push_back(a->getName().asChar());
    return out;
}

// What a listener sees when the notice arrives.
struct CompactMeshListener {
    // Starts true, so a false value proves that the callback ran and found the normals already
    // gone.
    bool hadTriangleNormals = true;
    int notices = 0;
    vxRTB::SignalClient client;

    // Registers this object's address with the mesh signal, so the listener must stay in place
    // while connected, and the mesh must outlive it since only a reference is kept.
    explicit CompactMeshListener(const CompactMesh& mesh) : mMesh(mesh)
    {
        mesh.modifiedSignal().addCallback(
            new vxRTB::FunctionArgMember<vxGeom::EntityModification&, CompactMeshListener>(this, &CompactMeshListener::onModified), client);
    }
    void onModified(vxGeom::EntityModification&)
    {
        ++notices;
        hadTriangleNormals = mMesh.getTriangleNormals() != nullptr;
    }
    const CompactMesh& mMesh;
};

}  // namespace

TEST(GeomCompactMesh, NewMeshDefaults)
{
    vx::Reference<CompactMesh> mesh = new CompactMesh;
    EXPECT_FALSE(mesh->hasSurfaceData());
    EXPECT_FALSE(mesh->hasCurveData());
    EXPECT_FALSE(mesh->getFlatShaded());
    EXPECT_TRUE(mesh->getTriNormalsComputed());
    EXPECT_EQ(mesh->getTriangles(), nullptr);
    EXPECT_EQ(mesh->getTrianglesRaw(), nullptr);
    EXPECT_EQ(mesh->getRenderInfo(), nullptr);
    EXPECT_EQ(mesh->getDrawFlags(), 0);
    EXPECT_EQ(mesh->getSelectedTriangles().getNumBits(), 0);
}

TEST(GeomCompactMesh, FlatShadingFollowsNormalsUntilSet)
{
    vx::Reference<CompactMesh> mesh = new CompactMesh;
    mesh->resizeVertexArray(3);
    mesh->resizeTriangleArray(1);
    EXPECT_FALSE(mesh->getFlatShaded());
    mesh->allocTriangleNormalArray();
    EXPECT_TRUE(mesh->getFlatShaded());
    // An explicit setting takes over from here on. Before it, making triangle normals turned flat
    // shading on; after it, new normals leave it off, even once the triangles have been deleted
    // and made again.
    mesh->setFlatShaded(false);
    EXPECT_FALSE(mesh->getFlatShaded());
    mesh->deleteTriangles();
    mesh->resizeTriangleArray(1);
    mesh->allocTriangleNormalArray();
    EXPECT_FALSE(mesh->getFlatShaded());
}

TEST(GeomCompactMesh, TriangleNormalsKeepStepWithTriangles)
{
    vx::Reference<CompactMesh> mesh = new CompactMesh;
    mesh->allocTriangleNormalArray();  // no triangles: nothing
    EXPECT_EQ(mesh->getTriangleNormals(), nullptr);

    mesh->resizeTriangleArray(3);
    EXPECT_EQ(mesh->getTriangleNormals(), nullptr);  // not created by a resize
    mesh->allocTriangleNormalArray();
    // Once normals exist they are resized with the triangles, so index 4 is valid to write after
    // growing from 3 to 5.
    mesh->resizeTriangleArray(5);
    EXPECT_NE(mesh->getTriangleNormalsRaw(), nullptr);
    mesh->getTriangleNormals()[4] = {1, 2, 3};
    EXPECT_EQ(mesh->getNumTriangles(), 5);

    mesh->resizeTriangleArray(0);
    EXPECT_EQ(mesh->getTriangles(), nullptr);
    EXPECT_EQ(mesh->getTriangleNormals(), nullptr);
}

TEST(GeomCompactMesh, SequenceResizeKeepsCachesOnlyForSameSizes)
{
    vx::Reference<CompactMesh> mesh = fullSquare();
    mesh->getTriStrips().computeStarts();
    mesh->getTriStrips().computeOffsets();
    // The same sizes leave the caches in place. Going from 4 to 6 points drops both, as cached
    // pointers could refer to a block that has been replaced.
    mesh->resizeTriStripArrays(4, 1);
    EXPECT_EQ(mesh->getTriStrips().mStarts.size(), 1);
    mesh->resizeTriStripArrays(6, 1);
    EXPECT_EQ(mesh->getTriStrips().mStarts.size(), 0);
    EXPECT_EQ(mesh->getTriStrips().mOffsets.size(), 0);
    EXPECT_EQ(mesh->getNumTriStripPoints(), 6);

    // Strips, fans, polygons and triangles count as surface data, line strips and lines as curve
    // data, so each answer turns false only when the last of its kinds is gone.
    mesh->deleteTriStrips();
    mesh->deleteTriFans();
    mesh->resizePolyArrays(0, 0);
    mesh->deleteTriangles();
    EXPECT_FALSE(mesh->hasSurfaceData());
    EXPECT_TRUE(mesh->hasCurveData());
    mesh->deleteLineStrips();
    mesh->resizeLineArray(0);
    EXPECT_FALSE(mesh->hasCurveData());
}

TEST(GeomCompactMesh, TopologyNoticeDropsEveryDerivedPart)
{
    vx::Reference<CompactMesh> mesh = fullSquare();
    mesh->getPolys().computeStarts();
    CompactMeshListener listener(*mesh);

    // A topology change with nothing declared takes away triangle normals, strips, fans, line
    // strips and the vertex arrays other than the positions. Triangles, polygons and lines stay,
    // but the polygon start cache goes.
    MeshModification m(mesh.get(), MeshModification::TopologyModified);
    mesh->modified(m);
    EXPECT_EQ(listener.notices, 1);
    EXPECT_FALSE(listener.hadTriangleNormals);  // dropped before listeners hear
    EXPECT_EQ(mesh->getTriangleNormals(), nullptr);
    EXPECT_EQ(mesh->getNumTriStrips(), 0);
    EXPECT_EQ(mesh->getNumTriFans(), 0);
    EXPECT_EQ(mesh->getNumLineStrips(), 0);
    EXPECT_EQ(namesOf(*mesh), (std::vector<std::string>{"vertices"}));
    EXPECT_EQ(mesh->getNumPolys(), 1);
    EXPECT_EQ(mesh->getPolys().mStarts.size(), 0);
    EXPECT_EQ(mesh->getNumLines(), 1);
    EXPECT_EQ(mesh->getNumTriangles(), 2);
}

TEST(GeomCompactMesh, TopologyNoticeKeepsWhatItDeclares)
{
    vx::Reference<CompactMesh> mesh = fullSquare();
    MeshModification m(mesh.get(), MeshModification::TopologyModified);
    // Each call declares a part as handled, and the notice then spares it. Nothing was declared
    // for line strips, uvs or weights, so those still go.
    m.normalsModified();
    m.stripsAndFansModified();
    m.triangleNormalsValid();
    mesh->modified(m);
    EXPECT_NE(mesh->getTriangleNormals(), nullptr);
    EXPECT_EQ(mesh->getNumTriStrips(), 1);
    EXPECT_EQ(mesh->getNumTriFans(), 1);
    EXPECT_EQ(mesh->getNumLineStrips(), 0);
    EXPECT_EQ(namesOf(*mesh), (std::vector<std::string>{"vertices", "normals"}));
}

TEST(GeomCompactMesh, TransformNoticeDropsOnlyNormals)
{
    vx::Reference<CompactMesh> mesh = fullSquare();
    // Moving the vertices makes directions stale but not connectivity, so both kinds of normals go
    // while uvs, weights, strips and line strips stay.
    MeshModification m(mesh.get(), MeshModification::Transformed);
    mesh->modified(m);
    EXPECT_EQ(mesh->getTriangleNormals(), nullptr);
    EXPECT_EQ(mesh->getNormals(), nullptr);
    EXPECT_EQ(namesOf(*mesh), (std::vector<std::string>{"vertices", "uvs", "weights"}));
    EXPECT_EQ(mesh->getNumTriStrips(), 1);
    EXPECT_EQ(mesh->getNumLineStrips(), 1);

    vx::Reference<CompactMesh> declared = fullSquare();
    MeshModification t(declared.get(), MeshModification::Transformed);
    // Declaring the triangle normals spares them, but the vertex normals are still dropped, which
    // is why the name list further down lacks them.
    t.triangleNormalsModified();
    declared->modified(t);
    EXPECT_NE(declared->getTriangleNormals(), nullptr);

    MeshModification other(declared.get(), MeshModification::Other);
    declared->modified(other);
    EXPECT_NE(declared->getTriangleNormals(), nullptr);
    EXPECT_EQ(namesOf(*declared), (std::vector<std::string>{"vertices", "uvs", "weights"}));
}

TEST(GeomCompactMesh, AssignmentCopiesWithEmptyCaches)
{
    vx::Reference<CompactMesh> source = fullSquare();
    source->setDrawFlags(7);
    source->setFlatShaded(true);
    // The selection starts with zero bits, so it needs a size, one bit per triangle, before bit 1
    // can be set.
    source->getSelectedTriangles().resize(2);
    const int selected[] = {1};
    source->getSelectedTriangles().setBits(1, selected);
    source->getTriStrips().computeStarts();

    *source = *source;
    // Self-assignment must leave even the cached start in place, while assignment to another mesh
    // leaves its caches empty.
    EXPECT_EQ(source->getTriStrips().mStarts.size(), 1);
    EXPECT_EQ(source->getNumTriangles(), 2);

    vx::Reference<CompactMesh> copy = new CompactMesh;
    *copy = *source;
    EXPECT_EQ(copy->getNumVertices(), 4);
    EXPECT_EQ(copy->getNumTriangles(), 2);
    EXPECT_EQ(copy->getTriangles()[1][2], 3);
    EXPECT_NE(copy->getTriangleNormals(), nullptr);
    EXPECT_EQ(copy->getNumTriStrips(), 1);
    EXPECT_EQ(copy->getTriStripPoints()[2], 3);
    EXPECT_EQ(copy->getTriStrips().mStarts.size(), 0);
    EXPECT_EQ(copy->getDrawFlags(), 7);
    EXPECT_TRUE(copy->getFlatShaded());
    EXPECT_EQ(copy->getSelectedTriangles().getNumSet(), 1);
    // Less the one start pointer cached in the source, charged 4 bytes.
    EXPECT_EQ(copy->getSizeInBytes(), source->getSizeInBytes() - 4);
}

TEST(GeomCompactMesh, SwapExchangesEverything)
{
    vx::Reference<CompactMesh> a = fullSquare();
    a->setDrawFlags(3);
    vx::Reference<CompactMesh> b = new CompactMesh;
    a->swap(*b);
    EXPECT_EQ(a->getNumVertices(), 0);
    EXPECT_FALSE(a->hasSurfaceData());
    EXPECT_EQ(b->getNumTriangles(), 2);
    EXPECT_EQ(b->getNumPolyPoints(), 4);
    EXPECT_EQ(b->getNumLines(), 1);
    EXPECT_EQ(b->getDrawFlags(), 3);
    EXPECT_NE(b->getNormals(), nullptr);
}

TEST(GeomCompactMesh, SizeGrowsByEightBytesPerLine)
{
    vx::Reference<CompactMesh> mesh = fullSquare();
    const int before = mesh->getSizeInBytes();
    mesh->resizeLineArray(mesh->getNumLines() + 3);
    // A line is two 4-byte indices, so three more lines add 3 * 8 = 24 bytes.
    EXPECT_EQ(mesh->getSizeInBytes(), before + 24);
    EXPECT_EQ(akTXN::getSize(*mesh), static_cast<unsigned>(mesh->getSizeInBytes()));
}

TEST(GeomCompactMesh, OnMoveableMemory)
{
    vxOS::MoveableAllocator source(new vxOS::MappedFileAllocatorImpl({1 << 16, 16, 1 << 18, false}));
    vx::Reference<vxGeom::MoveableArrayAllocator> allocator = new vxGeom::MoveableArrayAllocator(source);

    vx::Reference<CompactMesh> mesh = fullSquare();
    mesh->setArrayAllocator(allocator);
    EXPECT_EQ(mesh->getArrayAllocator().get(), allocator.get());
    {
        // The arrays have addresses only while a MoveableMesh is alive; its end at the closing
        // brace makes getTriangles() null again.
        vxGeom::MoveableMesh mapped(*mesh);
        ASSERT_NE(mesh->getTriangles(), nullptr);
        EXPECT_EQ(mesh->getTriangles()[1][2], 3);
        EXPECT_EQ(mesh->getVertices()[2].mY, 1.0f);
        EXPECT_EQ(mesh->getTriStripPoints()[3], 2);
    }
    EXPECT_EQ(mesh->getTriangles(), nullptr);  // unmapped

    // Meshes on allocators cannot exchange storage.
    vx::Reference<CompactMesh> other = new CompactMesh;
    other->resizeVertexArray(1);
    mesh->swap(*other);
    EXPECT_EQ(other->getNumVertices(), 1);
    EXPECT_EQ(mesh->getNumVertices(), 4);

    // Declared after the mesh and the allocator, so it is destroyed before them. It keeps the
    // arrays mapped while they move back to storage of their own, after which the allocator has no
    // records.
    vxGeom::MoveableMesh mapped(*mesh);
    mesh->setArrayAllocator(nullptr);
    EXPECT_TRUE(allocator->allocations().empty());
    EXPECT_EQ(mesh->getTriangles()[1][1], 2);
}

TEST(GeomCompactMesh, ImmutableHolderChargesTheMeshSize)
{
    using Holder = akTXN::ImmutableReference<CompactMesh>;
    vx::Reference<CompactMesh> mesh = fullSquare();
    akTXN::Manager manager;
    manager.startTransaction();
    vx::Reference<Holder> held(new Holder(&manager, mesh));
    manager.commitTransaction();
    // A lower bound only: the charge must include the holder object and the whole mesh, but may
    // contain more.
    EXPECT_GE(held->txnGetSize(), sizeof(Holder) + unsigned(mesh->getSizeInBytes()));
    held.reset();
    manager.clear();
}
