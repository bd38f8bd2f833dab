/*
 * Tests how a document holds its objects: what a new one contains, which additions, removals and
 * deletions it accepts, what a rollback restores and in which order it signals its own teardown.
 * The fixture's listen() ties a document's signals to one string log, so a test compares a whole
 * sequence of events, not single calls. Signals raised before listen() are missing from the log,
 * so the place of that call decides where an expected sequence starts. The undo tests take a state
 * from commit(), change the document, commit again and then pass the state to rollTo().
 */
#include "Framework/DataModel/defn/akDMDDocument.h"

#include "Components/Base/RuntimeBinding/vxRTBFunction.h"
#include "Components/Geometry/vxGeomTestSupport.h"
#include "Framework/DataModel/akDMDTestSupport.h"
#include "Framework/DataModel/defn/Attributes/akDMDMeshBBox.h"

namespace {

using namespace akDMDTest;

/// Logs the document's object, removal and destruction signals.
class DocumentTest : public DataModelTest {
protected:
    // Entries carry the class name of an object and not its identity, so two meshes would log the
    // same text; tests that care which object it was compare pointers as well.
    void listen(akDMD::Document& document)
    {
        document.sigObjectAdded().addCallback(
            new vxRTB::FunctionArgMember<akDMD::Object*, DocumentTest>(this, &DocumentTest::onAdded), client);
        document.sigObjectRemoved().addCallback(
            new vxRTB::FunctionArgMember<akDMD::Object*, DocumentTest>(this, &DocumentTest::onRemoved), client);
        document.sigDestroyed().addCallback(
            new vxRTB::FunctionArgMember<akDMD::Document*, DocumentTest>(this, &DocumentTest::onDestroyed), client);
        document.sigTxnModified().addCallback(
            new vxRTB::FunctionArgMember<const akDMD::Document*, DocumentTest>(this, &DocumentTest::onTxn), client);
    }
    std::string nameOf(const akDMD::Object* object) const { return object->getClass()->name().asChar(); }
    void onAdded(akDMD::Object* object) { log.push_back("added " + nameOf(object)); }
    void onRemoved(akDMD::Object* object) { log.push_back("removed " + nameOf(object)); }
    void onDestroyed(akDMD::Document*) { log.push_back("destroyed"); }
    void onTxn(const akDMD::Document*) { log.push_back("txn"); }

    Log log;
    vxRTB::SignalClient client;
};

TEST_F(DocumentTest, ANewDocumentHoldsItsCameraThenItsHistoryAndTheTolerances)
{
    akDMD::Document* document = newDocument();
    std::vector<akDMD::Object*> visited;
    for (akDMD::DocumentObjectIterator it(*document); it.valid(); it.next())
        visited.push_back(it.getObject());
    // The comparison covers order as well as content, so swapping the camera and the history fails
    // here.
    EXPECT_EQ(visited, (std::vector<akDMD::Object*>{document->getCameraObject(), document->getHistoryObject()}));
    ASSERT_NE(document->camera(), nullptr);
    ASSERT_NE(document->getHistory(), nullptr);
    EXPECT_EQ(document->camera()->owner(), document->getCameraObject());
    EXPECT_EQ(document->getRelationManager(), document->getHistory()->getManager());
    EXPECT_NE(document->getRelationManager(), nullptr);
    EXPECT_EQ(document->tolerances().g0Tol(), 1e-6);
    EXPECT_EQ(document->tolerances().g1Tol(), 0.03490658503988659);
    // A default-built Tolerances gives -1 for both values, which shows that the two values above
    // were set by the document and are not defaults of the type.
    EXPECT_EQ(akDMD::Tolerances().g0Tol(), -1.0);
    EXPECT_EQ(akDMD::Tolerances().g1Tol(), -1.0);
}

TEST_F(DocumentTest, AddingRefusesAnObjectOfAnyDocument)
{
    akDMD::Document* document = newDocument();
    akDMD::Document* other = newDocument();
    akDMD::Object* mesh = newMesh()->owner();
    // Listening starts after the document is built, so its own camera and history never reach the
    // log.
    listen(*document);
    // The first call alone succeeds. The others meet an object this document already holds, one
    // held by another document, and null; the single log entry below shows that the refused calls
    // on this document signal nothing.
    EXPECT_TRUE(document->addObject(mesh));
    EXPECT_FALSE(document->addObject(mesh));
    EXPECT_FALSE(other->addObject(mesh));
    EXPECT_FALSE(document->addObject(nullptr));
    EXPECT_EQ(log, (Log{"added qolm.ak.dmd.meshClass"}));
    EXPECT_EQ(mesh->getDocument(), document);
}

TEST_F(DocumentTest, RemovingAndDeletingRefuseObjectsOfOtherDocuments)
{
    akDMD::Document* document = newDocument();
    akDMD::Document* other = newDocument();
    akDMD::Object* mesh = newMesh()->owner();
    other->addObject(mesh);
    EXPECT_FALSE(document->removeObject(mesh));
    EXPECT_FALSE(document->deleteObject(mesh));
    akDMD::Object* loneMesh = newMesh()->owner();
    // An object in no document is refused like a foreign one, and the refusal leaves it extant.
    EXPECT_FALSE(document->deleteObject(loneMesh));
    EXPECT_TRUE(loneMesh->isTxnExtant());
    // The holder may remove the mesh, but removal only detaches it: the document pointer becomes
    // null while the object stays extant.
    EXPECT_TRUE(other->removeObject(mesh));
    EXPECT_EQ(mesh->getDocument(), nullptr);
    EXPECT_TRUE(mesh->isTxnExtant());
}

// Removing either would leave camera(), getHistory() and destroy() without
// their object.
TEST_F(DocumentTest, TheCameraAndHistoryObjectsCannotBeRemovedOrDeleted)
{
    akDMD::Document* document = newDocument();
    listen(*document);
    for (akDMD::Object* object : {document->getCameraObject(), document->getHistoryObject()}) {
        EXPECT_FALSE(document->removeObject(object));
        EXPECT_FALSE(document->deleteObject(object));
        // Destroying the object itself must not get round the two refusals above, so this path is
        // tried too.
        object->destroy();
        EXPECT_TRUE(object->isTxnExtant());
        EXPECT_EQ(object->getDocument(), document);
    }
    EXPECT_EQ(document->getObjects().size(), 2);
    EXPECT_NE(document->camera(), nullptr);
    EXPECT_NE(document->getHistory(), nullptr);
    EXPECT_TRUE(log.empty());
}

TEST_F(DocumentTest, UndoingADeletionRestoresTheObjectWithoutAddingItAgain)
{
    akDMD::Document* document = newDocument();
    akDMD::Object* mesh = newMesh()->owner();
    document->addObject(mesh);
    // The state is taken with the mesh already in the document, so rolling back to it undoes the
    // deletion alone.
    const vx::Reference<akTXN::State> before = commit();
    listen(*document);
    EXPECT_TRUE(document->deleteObject(mesh));
    EXPECT_FALSE(mesh->isTxnExtant());
    commit();
    // Drops whatever the deletion logged, so the comparison sees the rollback alone: one "txn"
    // entry and no "added" one.
    log.clear();
    rollTo(before);
    EXPECT_EQ(log, (Log{"txn"}));
    EXPECT_TRUE(mesh->isTxnExtant());
    EXPECT_EQ(mesh->getDocument(), document);
    EXPECT_EQ(document->getObjects().back(), mesh);
}

TEST_F(DocumentTest, UndoingAnAdditionTakesTheNewObjectOutAndRedoBringsItBack)
{
    akDMD::Document* document = newDocument();
    // This state comes before the mesh is even created, so rolling back to it undoes the creation,
    // the addition and the sub-mesh together.
    const vx::Reference<akTXN::State> before = commit();
    akDMD::Mesh* mesh = services.createMesh();
    document->addObject(mesh->owner());
    {
        akDMD::TypedMod<akDMD::Mesh> mod(mesh);
        mesh->addSubMesh(vxGeomTest::makeSquare());
        mod.send();
    }
    const vx::Reference<akTXN::State> after = commit();
    rollTo(before);
    // Two objects are the camera and the history; the redo below brings the count back to three.
    EXPECT_EQ(document->getObjects().size(), 2);
    EXPECT_FALSE(mesh->isTxnExtant());
    rollTo(after);
    ASSERT_EQ(document->getObjects().size(), 3);
    EXPECT_EQ(document->getObjects().back(), mesh->owner());
    EXPECT_EQ(mesh->numSubMeshes(), 1);
    // The box must match the restored square, from (0, 0, 0) to (1, 1, 0), although no
    // modification is sent after the redo.
    EXPECT_EQ(mesh->owner()->findAttribute<akDMD::MeshBBox>()->getWorldSpace(),
              vxLinear::Range3d(vxLinear::Point(0, 0, 0), vxLinear::Point(1, 1, 0)));
}

TEST_F(DocumentTest, DestroyRemovesTheModelledObjectsThenTheCameraThenTheHistory)
{
    akDMD::Document* document = akDMD::Document::create(services.txn);
    document->addObject(services.createMesh()->owner());
    listen(*document);
    document->destroy();
    // The order is not that of the object list, where the mesh comes after the camera and the
    // history. The camera and history, which removeObject() refuses, do leave here, and the
    // document's own signal follows the last removal.
    EXPECT_EQ(log, (Log{"removed qolm.ak.dmd.meshClass", "removed qolm.ak.dmd.cameraClass",
                        "removed qolm.ak.dmd.historyClass", "destroyed"}));
}

TEST_F(DocumentTest, SettingTheActiveMaterialAlwaysTells)
{
    akDMD::Document* document = newDocument();
    int told = 0;
    struct Counter {
        int* count;
        void onChanged(akDMD::Material*) { ++*count; }
    } counter{&told};
    document->sigActiveMaterialChanged().addCallback(
        new vxRTB::FunctionArgMember<akDMD::Material*, Counter>(&counter, &Counter::onChanged), client);
    // The second call sets the value that is already there and must still raise the signal, so the
    // count reaches 2; skipping equal values would leave it lower.
    document->setActiveMaterial(nullptr);
    document->setActiveMaterial(nullptr);
    EXPECT_EQ(told, 2);
}

}  // namespace
