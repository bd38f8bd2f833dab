/*
 * Tests that documents survive being written to a packet file and read back. One test builds a
 * full document through the data model, writes it in four encodings and compares camera, history,
 * tolerances, geometry and transform with the original. The others forge the packets piece by
 * piece, to reach cases such as an absent visibility chunk or attributes linked in a ring across
 * two objects. Helper functions hold the comparisons and choose between exact and near equality by
 * encoding.
 */
#include "Components/Geometry/defn/spatial/vxGeomViewport.h"
#include "Components/Geometry/vxGeomTestSupport.h"
#include "Framework/DataModel/akDMDForge.h"
#include "Framework/DataModel/akDMDTestSupport.h"
#include "Framework/DataModel/defn/Attributes/akDMDMeshBBox.h"
#include "Framework/DataModel/defn/PacketFile/akDMDReadInterface.h"
#include "Framework/History/akHSTManager.h"

#include <algorithm>
#include <cmath>

namespace {

using namespace akDMDTest;

using DocumentFileTest = FileTest;

/// A document with a moved camera, a history whose manager has keys, and a
/// mesh object of three sub-meshes, moved by its transform.
akDMD::Document* modelDocument(Services& services)
{
    akDMD::Document* document = akDMD::Document::create(services.txn);
    akDMD::Camera* camera = document->camera();
    {
        akDMD::TypedMod<akDMD::Camera> mod(camera);
        camera->setWorldToEye(vxLinear::Point(1, 1, 1), vxLinear::Point(9, -3, 4), vxLinear::Normal(0, 0, 1));
        mod.send();
    }
    vxGeom::Viewport viewport;
    viewport.setSize(640, 480);
    // The viewport and the open frustum are set directly on the camera, outside the typed
    // modification used above.
    camera->modifyCameraDirectly().setViewport(viewport);
    camera->modifyCameraDirectly().setOpenFrustum(true);
    // Two allocations leave the next key at 2, which is the value expected after reading.
    document->getRelationManager()->allocateKey();
    document->getRelationManager()->allocateKey();
    // A quarter is a power of two with a short decimal form, so it returns exactly even from the
    // ASCII encodings.
    document->tolerances().setG0Tol(0.25);

    akDMD::Mesh* mesh = services.createMesh();
    document->addObject(mesh->owner());
    {
        akDMD::TypedMod<akDMD::Mesh> mod(mesh);
        mesh->addSubMesh(vxGeomTest::makeTriangle());
        mesh->addSubMesh(vxGeomTest::makeSquare());
        mesh->addSubMesh(vxGeomTest::makeOctahedron());
        mod.send();
    }
    auto* transform = mesh->owner()->findAttribute<akDMD::Transform>();
    {
        akDMD::TypedMod<akDMD::Transform> mod(transform);
        vxLinear::AffineMatrix m;
        // An angle of 0.3 and an offset of 1/3 give entries that need all their digits, so a loss
        // of precision in an encoding would show.
        m.rotateZ(0.3);
        m.translate(1.0 / 3.0, -2, 5);
        transform->onApply(m);
        mod.send();
    }
    return document;
}

/// The ASCII encodings keep sixteen significant digits of a double, not the
/// seventeen it needs to come back bit for bit.
bool exact(ioWriteMethod method)
{
    return method == ioWriteBinary || method == ioWriteTaggedBinary;
}

void expectSame(const vxLinear::AffineMatrix& read, const vxLinear::AffineMatrix& written, ioWriteMethod method)
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 3; ++column) {
            // The tolerance is relative above one and absolute below it: an entry of 5 may differ
            // by 5e-15, an entry of 1/3 by 1e-15.
            const double w = written.m[row][column];
            if (exact(method))
                EXPECT_EQ(read.m[row][column], w);
            else
                EXPECT_NEAR(read.m[row][column], w, 1e-15 * std::max(1.0, std::fabs(w)));
        }
}

// The viewport and frustum must match exactly in every encoding; the method loosens the check of
// the view matrix alone.
void expectSameCamera(const vxGeom::Camera& read, const vxGeom::Camera& written, ioWriteMethod method)
{
    vxGeom::Viewport readViewport, writtenViewport;
    read.getViewport(readViewport);
    written.getViewport(writtenViewport);
    EXPECT_TRUE(readViewport == writtenViewport);
    vxGeom::EyeSpaceFrustum readFrustum, writtenFrustum;
    read.getFrustum(readFrustum);
    written.getFrustum(writtenFrustum);
    EXPECT_TRUE(readFrustum == writtenFrustum);
    vxLinear::AffineMatrix readView, writtenView;
    read.getWorldToEye(readView);
    written.getWorldToEye(writtenView);
    expectSame(readView, writtenView, method);
    EXPECT_EQ(read.getOpenFrustum(), written.getOpenFrustum());
}

/// Every attribute's owner is its object, every object's document the
/// document; rings of one; counts 0.
void expectLinked(const akDMD::Document& document)
{
    for (const akDMD::Object* object : document.getObjects()) {
        EXPECT_EQ(object->getDocument(), &document);
        // A fatal check in a helper leaves the helper only, so the calling test carries on after a
        // failure here.
        ASSERT_NE(object->getClass(), nullptr);
        for (const akDMD::Attribute* attribute : object->getAttributes()) {
            EXPECT_EQ(attribute->owner(), object);
            EXPECT_EQ(attribute->nextInstance(), attribute);
            EXPECT_EQ(attribute->previousInstance(), attribute);
            // Reading restores attributes without counting as a modification, so every count
            // starts at zero.
            EXPECT_EQ(attribute->modificationCount(), 0u);
        }
    }
}

TEST_F(DocumentFileTest, ADocumentReadsBackEqualInEveryEncoding)
{
    akDMD::Document* written = keep(modelDocument(services));
    // In the written document the mesh object is last, since it was added to a finished document.
    // In the read one it stands between the camera and the history object, so it is looked up
    // there by another position.
    const auto* writtenMesh = written->getObjects().back()->findAttribute<akDMD::Mesh>();
    for (ioWriteMethod method : {ioWriteAscii, ioWriteBinary, ioWriteTaggedAscii, ioWriteTaggedBinary}) {
        SCOPED_TRACE(method);
        int status = -1;
        const std::string bytes = files->write(*written, method, &status);
        EXPECT_EQ(status, ioContextOk);
        akDMD::Document* read = readBack(bytes);
        ASSERT_NE(read, nullptr);

        ASSERT_EQ(read->getObjects().size(), 3);
        // Walks the list one step per check: camera object first, then the mesh object, then the
        // history object.
        auto object = read->getObjects().begin();
        EXPECT_EQ(*object, read->getCameraObject());
        EXPECT_EQ((*++object)->getClass()->name(), "qolm.ak.dmd.meshClass");
        EXPECT_EQ(*++object, read->getHistoryObject());
        expectLinked(*read);
        EXPECT_EQ(read->tolerances().g0Tol(), 0.25);
        EXPECT_EQ(read->tolerances().g1Tol(), written->tolerances().g1Tol());

        ASSERT_NE(read->camera(), nullptr);
        expectSameCamera(read->camera()->get(), written->camera()->get(), method);
        ASSERT_NE(read->getRelationManager(), nullptr);
        EXPECT_EQ(read->getRelationManager()->nextKey(), 2);
        // Allocating keys stored no values, so the map is empty although the next key has moved on
        // to 2.
        EXPECT_TRUE(read->getHistory()->keyToValue().empty());

        const akDMD::Object* meshObject = *std::next(read->getObjects().begin());
        const auto* mesh = meshObject->findAttribute<akDMD::Mesh>();
        ASSERT_EQ(mesh->numSubMeshes(), 3);
        for (int i = 0; i < 3; ++i) {
            // Positions and triangles are compared exactly in all four encodings, unlike the
            // matrices.
            EXPECT_EQ(vxGeomTest::positionsOf(*mesh->getSubMesh(i)),
                      vxGeomTest::positionsOf(*writtenMesh->getSubMesh(i)));
            EXPECT_EQ(vxGeomTest::trianglesOf(*mesh->getSubMesh(i)),
                      vxGeomTest::trianglesOf(*writtenMesh->getSubMesh(i)));
        }
        EXPECT_TRUE(mesh->visible());
        const auto* transform = meshObject->findAttribute<akDMD::Transform>();
        expectSame(transform->getObjToWorld(), writtenMesh->owner()->findAttribute<akDMD::Transform>()->getObjToWorld(),
                   method);
        // The world box is computed from the matrix, so it can be expected to match bit for bit
        // only where the matrix itself does.
        if (exact(method)) {
            EXPECT_EQ(meshObject->findAttribute<akDMD::MeshBBox>()->getWorldSpace(),
                      writtenMesh->owner()->findAttribute<akDMD::MeshBBox>()->getWorldSpace());
        }
    }
}

TEST_F(DocumentFileTest, TheVisibleFlagReadsFromItsChunkAndIsTrueWithoutIt)
{
    akHST::Manager* manager = akHST::Manager::create();
    vx::Reference<vxGeom::CompactMesh> triangle = vxGeomTest::makeTriangle();
    // The value -1 stands for a file without the visibility chunk; 0 and 1 are written as the
    // flag.
    for (int flag : {0, 1, -1}) {
        SCOPED_TRACE(flag);
        const bool visible = flag == 1;
        const std::string bytes = files->write(ioWriteBinary, [&](akPF::WriteInterface& wi) {
            Forge forge(wi);
            Forge::Names names{};
            Forge::MeshNames mesh{};
            // The triangle itself is written first; the mesh object forged next refers to it by
            // the same pointer.
            vxGeom::packetFile::writeMesh(wi.getContext(), triangle.get(), 1.0, true);
            forge.meshObject(mesh, &names.document, {triangle.get()}, flag < 0 ? nullptr : &visible);
            forge.soundDocument(names, manager, {}, {&mesh.object});
        });
        akDMD::Document* read = readBack(bytes);
        ASSERT_NE(read, nullptr);
        const auto* mesh = read->getObjects().back()->findAttribute<akDMD::Mesh>();
        ASSERT_EQ(mesh->numSubMeshes(), 1);
        // Only a written 0 hides the mesh. Both 1 and the absent chunk give true.
        EXPECT_EQ(mesh->visible(), flag != 0);
    }
    // Every turn of the loop forges its document with this manager, so it must live until the loop
    // has ended.
    manager->txnDestroy();
}

TEST_F(DocumentFileTest, AttributesReadBackInTheRingsTheyFormed)
{
    akHST::Manager* manager = akHST::Manager::create();
    const std::string bytes = files->write(ioWriteTaggedBinary, [&](akPF::WriteInterface& wi) {
        Forge forge(wi);
        Forge::Names n{};
        // These two need names of their own, because the set of names covers a single camera and
        // its object.
        char secondObject, second;
        // The camera and a second camera of another object, each the other's neighbour.
        forge.camera(&n.camera, &n.cameraObject, &second, &second);
        forge.object(&n.cameraObject, "qolm.ak.dmd.cameraClass", {&n.camera}, &n.document);
        forge.camera(&second, &secondObject, &n.camera, &n.camera);
        forge.object(&secondObject, "qolm.ak.dmd.cameraClass", {&second}, &n.document);
        forge.manager(manager);
        forge.history(&n.history, &n.historyObject, manager);
        forge.object(&n.historyObject, "qolm.ak.dmd.historyClass", {&n.history}, &n.document);
        // The order of this list is the order of the objects after reading, which is why the
        // second camera is found at the second position. The camera object is also named
        // separately, and that decides which one the document returns as its camera.
        forge.document(&n.document, {&n.cameraObject, &secondObject, &n.historyObject}, &n.cameraObject,
                       &n.historyObject);
    });
    manager->txnDestroy();
    akDMD::Document* read = readBack(bytes);
    ASSERT_NE(read, nullptr);
    akDMD::Camera* first = read->camera();
    akDMD::Attribute* other = (*std::next(read->getObjects().begin()))->getPrimaryAttribute();
    EXPECT_EQ(first->nextInstance(), other);
    EXPECT_EQ(first->previousInstance(), other);
    // In a ring of two, the next and the previous neighbour are the same attribute, so the links
    // must lead back to the first camera.
    EXPECT_EQ(other->nextInstance(), first);

    // A destroyed attribute leaves its ring.
    read->deleteObject(other->owner());
    EXPECT_EQ(first->nextInstance(), first);
    EXPECT_EQ(first->previousInstance(), first);
}

}  // namespace
