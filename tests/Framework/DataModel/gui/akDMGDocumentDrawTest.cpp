/*
 * Checks that a document draw keeps a draw for each drawable object and emits its items again only
 * after a change that concerns that object. Most tests call setUpView(), change the mesh, the
 * selection, the candidates, a policy or the transaction state, and then call frame() to let the
 * change take effect. The outcome is read from the items of an object, from the counters on the
 * skeleton's draw and from rendered pixels. The last two tests put the services together by hand,
 * because there the order in which they appear is the point.
 */
#include "Framework/DataModel/gui/akDMGDocumentDraw.h"

#include "Framework/DataModel/gui/akDMGMeshDraw.h"
#include "akDMGTestSupport.h"

#include <gtest/gtest.h>

namespace {

using akDMG::SelectionItem;
using dmgtest::DebugLog;
using dmgtest::QuadDraw;

class DocumentDrawing : public dmgtest::DocumentViewTest {};

TEST_F(DocumentDrawing, DrawsEachObjectThroughItsRegisteredDrawAndReEmitsOnlyChangedOnes)
{
    setUpView();
    // The ID is -1 until a frame has really been drawn; the items then carry the allocated ID, as
    // checked below.
    EXPECT_EQ(documentDraw->getID(), -1);
    frame();
    EXPECT_GT(documentDraw->getID(), 0);
    EXPECT_NE(dynamic_cast<akDMG::MeshDraw*>(documentDraw->getDraw(mesh->owner())), nullptr);
    EXPECT_EQ(skeletonDraw().draws, 1);
    // The camera belongs to the document but has no draw, so getDraw() answers null and callers
    // have to allow for that.
    EXPECT_EQ(documentDraw->getDraw(document->getCameraObject()), nullptr);
    ASSERT_EQ(itemsOf(mesh->owner()).size(), 1u);
    EXPECT_EQ(itemsOf(mesh->owner())[0]->getDrawID(), documentDraw->getID());
    EXPECT_EQ(pixel(0.5, 0), (std::vector<int>{0, 255, 0, 255}));
    // The two points must differ, or a frame showing no mesh at all would pass the later
    // comparisons with this colour.
    const std::vector<int> plain = pixel(-0.5, 0);
    EXPECT_NE(plain, pixel(-0.5, 0.9));

    // Nothing changed: nothing emits.
    const akGR::DrawItem* before = itemsOf(mesh->owner())[0];
    frame();
    EXPECT_EQ(skeletonDraw().draws, 1);
    EXPECT_EQ(itemsOf(mesh->owner())[0], before);

    // A modification of the mesh re-emits the mesh alone.
    {
        akDMD::TypedMod<akDMD::Mesh> mod(mesh);
        mesh->addSubMesh(grtest::square(-1, -1, -0.5, -0.5));
        mod.send();
    }
    // Read before frame(), since the flag shows whose change was noted and not what was drawn.
    EXPECT_FALSE(skeletonDraw().isModified());
    frame();
    EXPECT_EQ(skeletonDraw().draws, 1);
    EXPECT_EQ(itemsOf(mesh->owner()).size(), 2u);
}

TEST_F(DocumentDrawing, SelectionAndCandidateChangesRedrawTheirObjectsInTheirColours)
{
    setUpView();
    frame();
    const std::vector<int> plain = pixel(-0.5, 0);
    {
        DebugLog log(akSupport::kDebugSelection);
        insertAll(*selection, {SelectionItem(mesh->owner())});
        EXPECT_TRUE(log.has("DocumentDraw marking 1 objects modified by selection."));
    }
    frame();
    EXPECT_EQ(skeletonDraw().draws, 1);
    const akGR::DrawItem& selected = *itemsOf(mesh->owner())[0];
    EXPECT_TRUE(selected.mActive);
    // The states differ in alpha: 82/255 when selected, 102/255 once the object is a candidate as
    // well, and 0.2 when it is neither.
    EXPECT_FLOAT_EQ(selected.getColor().alpha, 82 / 255.0f);
    // Pinkish where it was bluish grey.
    const std::vector<int> pink = pixel(-0.5, 0);
    EXPECT_NE(pink, plain);
    EXPECT_GT(pink[0], pink[2]);
    EXPECT_GT(pink[2], pink[1]);

    // The mesh is now selected and a candidate, the skeleton a candidate only. That is the
    // skeleton's first change, so its draw count goes from 1 to 2.
    insertAll(*candidates, {SelectionItem(mesh->owner()), SelectionItem(skeleton->owner())});
    frame();
    EXPECT_FLOAT_EQ(itemsOf(mesh->owner())[0]->getColor().alpha, 102 / 255.0f);
    EXPECT_EQ(skeletonDraw().draws, 2);
    EXPECT_EQ(skeletonDraw().candidates, 1);
    EXPECT_EQ(skeletonDraw().selected, 0);

    selection->clear();
    candidates->clear();
    frame();
    const akGR::DrawItem& plainAgain = *itemsOf(mesh->owner())[0];
    EXPECT_FALSE(plainAgain.mActive);
    EXPECT_FLOAT_EQ(plainAgain.getColor().blue, 0.7f);
    EXPECT_FLOAT_EQ(plainAgain.getColor().alpha, 0.2f);
    // The exact old colour has to return, which shows that no item of the selected state is left
    // in the scene.
    EXPECT_EQ(pixel(-0.5, 0), plain);
}

TEST_F(DocumentDrawing, HandsEachDrawTheRangeOfItsOwnItems)
{
    setUpView();
    // Any word that sets this sub-object apart from the whole object will do. Of the three
    // selected items two belong to the skeleton, so its draw must be handed 2, not 3.
    akDMD::SubObject::Data part;
    part.mWord[0] = 3;
    insertAll(*selection, {SelectionItem(mesh->owner()), SelectionItem(skeleton->owner()),
                           SelectionItem(skeleton->owner(), akDMD::SubObject(skeleton->owner(), part))});
    frame();
    EXPECT_EQ(skeletonDraw().selected, 2);
    EXPECT_EQ(skeletonDraw().candidates, 0);
}

TEST_F(DocumentDrawing, UndoAndRedoDeleteAndRemakeTheDrawsOfObjectsTheyTakeAwayAndBringBack)
{
    setUpView();
    // The first state lacks the added object and the second has it, so rolling between them takes
    // it away and brings it back.
    const vx::Reference<akTXN::State> before = commit();
    akDMD::Object* added = newMeshObject(0.5, 1)->owner();
    const vx::Reference<akTXN::State> after = commit();
    frame();
    ASSERT_NE(documentDraw->getDraw(added), nullptr);
    rollTo(before);
    EXPECT_EQ(documentDraw->getDraw(added), nullptr);
    // The removed object has no draw left to carry the change, so the document draw itself must
    // report it.
    EXPECT_TRUE(documentDraw->isModified());
    rollTo(after);
    ASSERT_NE(documentDraw->getDraw(added), nullptr);
    // The draw after the redo is a new one without items; it stays modified until the next frame
    // emits them.
    EXPECT_TRUE(documentDraw->getDraw(added)->isModified());
    frame();
    EXPECT_EQ(itemsOf(added).size(), 1u);
}

TEST_F(DocumentDrawing, APolicyReachesTheDrawsOfItsClassOnly)
{
    setUpView();
    frame();
    vx::Reference<akGR::DrawPolicy> policy(new akGR::DrawPolicy);
    // Policies are kept by the dynamic type of the draw. Setting one marks the draws of that class
    // as modified, so the skeleton is drawn a second time while the mesh is left alone.
    documentDraw->setDrawPolicy(typeid(QuadDraw), policy);
    EXPECT_EQ(documentDraw->getDrawPolicy(typeid(QuadDraw)), policy);
    EXPECT_EQ(documentDraw->getDrawPolicy(typeid(akDMG::MeshDraw)), nullptr);
    EXPECT_FALSE(documentDraw->getDraw(mesh->owner())->isModified());
    frame();
    EXPECT_EQ(skeletonDraw().draws, 2);
    EXPECT_EQ(skeletonDraw().policy, policy);
}

TEST_F(DocumentDrawing, WithoutItsServicesDrawsNothingAndSaysSo)
{
    // setUpView() is not called here, so the table holds a document draw but no selection set.
    documentDraw = new akDMG::DocumentDraw(document);
    services.table.add(documentDraw);
    {
        DebugLog log(akSupport::kDebugGraphicsDraw);
        documentDraw->draw();
        EXPECT_TRUE(log.has("Nothing drawn: no selection set in the call information."));
    }
    EXPECT_EQ(documentDraw->getID(), -1);
    // The early return leaves the draws modified, so the work is still pending for a later draw().
    EXPECT_TRUE(documentDraw->getDraw(mesh->owner())->isModified());
}

TEST_F(DocumentDrawing, DrawsMadeBeforeTheDrawSystemWasThereStillTakeTheirItemsAlong)
{
    publish(document);
    documentDraw = new akDMG::DocumentDraw(document);
    // Makes the draws while no draw system is in the table, so they cannot get hold of it at
    // construction.
    documentDraw->update();
    ASSERT_NE(documentDraw->getDraw(mesh->owner()), nullptr);
    services.table.add(drawSystem.get());
    services.table.add(documentDraw);
    candidates = std::make_unique<akDMG::CandidateSet>();
    services.table.add(candidates.get());
    selection = std::make_unique<akDMG::SelectionSet>();
    services.table.add(selection.get());
    pipeline = std::make_unique<akDMG::Default3DPipeline>(*drawSystem);
    documentDraw->draw();
    const akGR::DrawItemScene& scene = *pipeline->getScene();
    // Makes sure that there is an item to lose; otherwise the empty scene after destroy() would
    // prove nothing.
    ASSERT_EQ(scene.getItemsInDrawOrder().size(), 1);
    documentDraw->destroy();
    documentDraw = nullptr;
    EXPECT_TRUE(scene.getItemsInDrawOrder().empty());
}

}  // namespace
