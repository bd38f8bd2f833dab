/*
 * Tests merging one document into another: which source objects move, which give way to equal ones
 * in the target, and how references inside moved objects are redirected. computeMergeMap() pairs
 * source objects with their counterparts in the target, and merge() leaves paired objects behind
 * while materials and meshes without a pair change document. Stamps are paired even when they
 * differ, and their layers are joined. The tests compare object pointers, since a moved object
 * stays the same object, and also check signal order, undo and the refusal to merge a document
 * into itself.
 */
#include "Components/Geometry/vxGeomTestSupport.h"
#include "Framework/DataModel/akDMDTestSupport.h"
#include "Framework/DataModel/defn/Attributes/Materials/akDMDBlinnMaterial.h"
#include "Framework/DataModel/defn/Attributes/Materials/akDMDLayeredMaterial.h"
#include "Framework/DataModel/defn/Attributes/Materials/akDMDMaterialData.h"
#include "Framework/DataModel/defn/Attributes/Materials/akDMDPlanarProjMaterial.h"
#include "Framework/DataModel/defn/Attributes/akDMDMeshShadingData.h"
#include "Framework/DataModel/defn/Classes/Materials/akDMDBlinnMaterialClass.h"
#include "Framework/DataModel/defn/akDMDMergeMap.h"
#include "Framework/History/akHSTManager.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace akDMDTest;

// A new project already holds four objects: camera, history, stamps and a default material, which
// is also the active one. Objects that a test adds come after these, so back() gives the one added
// last.
class MergeTest : public FileTest {
protected:
    /// A project holding, after its default materials, a mesh object whose
    /// records take the default material.
    akDMD::Document* meshProject()
    {
        akDMD::Document* document = newProject();
        akDMD::Mesh* mesh = akDMD::createMesh();
        document->addObject(mesh->owner());
        return document;
    }
    /// A Blinn material of `color` added to `document`.
    akDMD::BlinnMaterial* addBlinn(akDMD::Document* document, float red)
    {
        // Only red varies, so two calls with the same value give materials that compare equal, and
        // calls with different values give ones that do not.
        akDMD::BlinnMaterial* material = akDMD::createBlinnMaterial();
        akDMD::TypedMod<akDMD::Material> mod(material);
        material->setColor({red, 0.5f, 0.5f, 1.0f});
        mod.send();
        document->addObject(material->owner());
        return material;
    }
    // The mesh object must carry a MeshShadingData attribute, because the result of the lookup is
    // used without a check.
    const akDMD::MaterialData* recordOf(const akDMD::Object* meshObject)
    {
        return meshObject->findAttribute<akDMD::MeshShadingData>()->getDefaultData();
    }
};

TEST_F(MergeTest, AMeshProjectMergedIntoANewOneBringsItsMeshAndReusesEqualMaterials)
{
    akDMD::Document* target = newProject();
    akDMD::Document* source = meshProject();
    const Objects before = objectsOf(*source);
    akDMD::Object* meshObject = before.back();

    target->merge(*source);
    const Objects after = objectsOf(*target);
    // The target's four default objects plus the mesh make five. Had the source's stamps and
    // default material moved too, there would be seven.
    ASSERT_EQ(after.size(), 5u);
    EXPECT_EQ(after.back(), meshObject);
    EXPECT_EQ(meshObject->getDocument(), target);
    // The source keeps its camera, history, stamps and default material.
    EXPECT_EQ(objectsOf(*source), Objects(before.begin(), before.end() - 1));
    // The source's active material is cleared although the material object itself stays in the
    // source.
    EXPECT_EQ(source->getActiveMaterial(), nullptr);
    // The mesh's record takes the target's equal materials.
    EXPECT_EQ(recordOf(meshObject)->base(), target->getActiveMaterial());
    EXPECT_EQ(recordOf(meshObject)->stamps(), target->getStamps());
    // The layered value must follow the new base as well: its front layer has to be the very
    // object that the target's active material hands out.
    EXPECT_EQ(recordOf(meshObject)->layered()->getLayers().front().get(),
              target->getActiveMaterial()->constMaterial().get());
}

TEST_F(MergeTest, EqualMaterialsMapToTheFirstEqualMaterialOfTheTarget)
{
    akDMD::Document* target = newProject();
    akDMD::BlinnMaterial* first = addBlinn(target, 0.25f);
    // A second equal material gives the map a choice, so the test can tell the first match from a
    // later one.
    addBlinn(target, 0.25f);
    akDMD::Document* source = newProject();
    akDMD::BlinnMaterial* a = addBlinn(source, 0.25f);
    akDMD::BlinnMaterial* b = addBlinn(source, 0.25f);
    akDMD::BlinnMaterial* other = addBlinn(source, 0.75f);

    akDMD::MergeMap map(source);
    target->computeMergeMap(*source, map);
    // Several source objects may share one counterpart: a and b both lead to the first material
    // with red 0.25, while red 0.75 has no equal and gets no entry.
    EXPECT_EQ(map.find(a->owner()), first->owner());
    EXPECT_EQ(map.find(b->owner()), first->owner());
    EXPECT_FALSE(map.contains(other->owner()));
    EXPECT_EQ(map.find(source->getActiveMaterial()->owner()), target->getActiveMaterial()->owner());
    EXPECT_EQ(map.find(source->getStamps()->owner()), target->getStamps()->owner());
    // The camera and the history have no entry either, yet they stay in the source, so a missing
    // entry alone does not mean that an object moves.
    EXPECT_FALSE(map.contains(source->getCameraObject()));
    EXPECT_FALSE(map.contains(source->getHistoryObject()));
}

TEST_F(MergeTest, TheSourcesStampsJoinInFrontOfTheTargetsAlsoWhenTheyDiffer)
{
    akHST::Manager* manager = akHST::Manager::create();
    const vx::Reference<vxImage::ImageRGBA> pixels = picture(2, 2);
    const vx::Reference<vxGeom::CompactMesh> triangle = vxGeomTest::makeTriangle();
    Forge::MaterialNames names{};
    akDMD::Document* source =
        readBack(forge([&](Forge& f) { f.materialDocument(names, manager, pixels.get(), triangle.get()); }));
    // The manager has served its purpose once the document is read. It is destroyed before the
    // assertion below, which would leave the test early on failure.
    manager->txnDestroy();
    ASSERT_NE(source, nullptr);
    akDMD::Document* target = newProject();
    // Both pointers are fetched before the merge, because afterwards the source's stamps have no
    // layers and its active material may no longer be set.
    akDMD::Material* planar = source->getStamps()->getLayers().front();
    akDMD::Object* textured = source->getActiveMaterial()->owner();

    akDMD::MergeMap map(source);
    target->computeMergeMap(*source, map);
    EXPECT_EQ(map.find(source->getStamps()->owner()), target->getStamps()->owner());

    target->merge(*source);
    // The same layer object now leads the target's stamps and belongs to the target, so it was
    // moved and not copied.
    EXPECT_EQ(target->getStamps()->getLayers().front(), planar);
    EXPECT_EQ(planar->owner()->getDocument(), target);
    EXPECT_TRUE(source->getStamps()->getLayers().empty());
    // The textured material and the image came over; the mesh's record now
    // lays it under the target's stamps.
    EXPECT_EQ(textured->getDocument(), target);
    // The mesh object is the last one in the target after the merge, so its record is reached
    // through back().
    const akDMD::MaterialData* record = recordOf(objectsOf(*target).back());
    EXPECT_EQ(record->base()->owner(), textured);
    EXPECT_EQ(record->stamps(), target->getStamps());
}

TEST_F(MergeTest, ALayerThatWouldHoldItsOwnHolderIsDropped)
{
    // The source's stamps layer a layered material over an empty one; the
    // empty one equals the target's empty stamps, which then take the
    // source's layer, so that layer would come to hold its own holder.
    akHST::Manager* manager = akHST::Manager::create();
    Forge::Names n{};
    // The characters are never given values; their addresses alone serve as distinct identities
    // for the three materials and their owner objects.
    char key[3], owner[3];
    akDMD::Document* source = readBack(forge([&](Forge& f) {
        // Material 0 has no layers, material 1 layers 0, and material 2 layers 1 and is passed as
        // the document's stamps.
        f.layered(&key[0], &owner[0], {});
        f.object(&owner[0], "qolm.ak.dmd.layeredMaterialClass", {&key[0]}, &n.document);
        f.layered(&key[1], &owner[1], {&key[0]});
        f.object(&owner[1], "qolm.ak.dmd.layeredMaterialClass", {&key[1]}, &n.document);
        f.layered(&key[2], &owner[2], {&key[1]});
        f.object(&owner[2], "qolm.ak.dmd.layeredMaterialClass", {&key[2]}, &n.document);
        f.soundDocument(n, manager, {}, {&owner[0], &owner[1], &owner[2]}, &key[2]);
    }));
    manager->txnDestroy();
    ASSERT_NE(source, nullptr);
    akDMD::Document* target = newProject();
    akDMD::LayeredMaterial* stamps = target->getStamps();
    ASSERT_TRUE(stamps->getLayers().empty());

    target->merge(*source);
    // Material 1 moves into the target's stamps as their one layer. Its own layer, material 0,
    // equals those stamps and would be redirected to them, closing a loop from the stamps through
    // 1 back to the stamps, so material 1 must end up with no layers.
    ASSERT_EQ(stamps->getLayers().size(), 1);
    const auto* layer = dynamic_cast<akDMD::LayeredMaterial*>(stamps->getLayers().front());
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->owner()->getDocument(), target);
    EXPECT_TRUE(layer->getLayers().empty());
    // The render value is checked besides the layer list, since a loop left in either would have
    // no end when followed.
    EXPECT_TRUE(layer->layered().getLayers().empty());
}

TEST_F(MergeTest, TheSourceLetsGoOfEveryObjectBeforeTheTargetTakesAny)
{
    akDMD::Document* target = newProject();
    akDMD::Document* source = meshProject();
    // Red 0.75 has no equal in the target, so this material moves along with the mesh and two
    // objects change document.
    addBlinn(source, 0.75f);
    Log log;
    Listen<akDMD::Object*> removed(source->sigObjectRemoved(), [&](akDMD::Object*) { log.push_back("removed"); });
    Listen<akDMD::Object*> added(target->sigObjectAdded(), [&](akDMD::Object*) { log.push_back("added"); });
    target->merge(*source);
    // Moving the objects one at a time would log "removed", "added", "removed", "added". Objects
    // that stay in the source add no entry.
    EXPECT_EQ(log, (Log{"removed", "removed", "added", "added"}));
}

TEST_F(MergeTest, UndoingAMergeBringsBothObjectListsBack)
{
    akDMD::Document* target = newProject();
    akDMD::Document* source = meshProject();
    addBlinn(source, 0.75f);
    const Objects targetBefore = objectsOf(*target);
    const Objects sourceBefore = objectsOf(*source);
    akDMD::Material* active = source->getActiveMaterial();
    const vx::Reference<akTXN::State> state = commit();
    target->merge(*source);
    // Closes the merge as a step of its own after the saved state, so the rollback undoes the
    // merge and nothing of the setup.
    commit();
    rollTo(state);
    EXPECT_EQ(objectsOf(*target), targetBefore);
    EXPECT_EQ(objectsOf(*source), sourceBefore);
    EXPECT_EQ(source->getActiveMaterial(), active);
    // The last source object is the Blinn material, added after the mesh. Its document pointer has
    // to return along with the two lists.
    EXPECT_EQ(sourceBefore.back()->getDocument(), source);
}

TEST_F(MergeTest, ADocumentMergedIntoItselfIsRefusedAndStaysAsItWas)
{
    akDMD::Document* document = meshProject();
    const Objects before = objectsOf(*document);
    akDMD::Material* active = document->getActiveMaterial();
    // Closes the setup's changes, so the check for an empty transaction at the end speaks for the
    // refused merge alone.
    commit();
    try {
        document->merge(*document);
        // Reached only if merge() returns normally, which would otherwise let the test pass
        // without any error.
        ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& error) {
        // Only this fragment of the message is fixed; the words around it may change.
        EXPECT_NE(std::string(error.what()).find("into itself"), std::string::npos);
    }
    EXPECT_EQ(objectsOf(*document), before);
    EXPECT_EQ(document->getActiveMaterial(), active);
    EXPECT_TRUE(services.txn.isTransactionOpenAndEmpty());
}

}  // namespace
