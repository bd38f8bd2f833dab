/*
 * Tests the material records that a mesh object's shading data keeps per sub-mesh index: how they
 * are made and layered, when they vanish, and how they fare under undo, cloning, merging and file
 * round trips. The fixture makes a project, takes its active material as the expected base, and
 * adds a mesh object with one sub-mesh. Tests create records through a sub-object that names an
 * index, then compare records, layers and owners by pointer. Those that test undo commit a state
 * first and roll back to it.
 */
#include "Framework/DataModel/defn/Attributes/akDMDMeshShadingData.h"

#include "Components/Geometry/vxGeomTestSupport.h"
#include "Framework/DataModel/akDMDTestSupport.h"
#include "Framework/DataModel/defn/Attributes/Materials/akDMDBlinnMaterial.h"
#include "Framework/DataModel/defn/Attributes/Materials/akDMDLayeredMaterial.h"
#include "Framework/DataModel/defn/Attributes/Materials/akDMDMaterialData.h"
#include "Framework/DataModel/defn/Classes/Materials/akDMDBlinnMaterialClass.h"
#include "Framework/DataModel/defn/akDMDMergeMap.h"

#include <vector>

namespace {

using namespace akDMDTest;

/// A project (with its default materials) and a mesh object in it with one
/// sub-mesh.
class ShadingDataTest : public FileTest {
protected:
    // The member initializers below have already run, so the mesh and its shading data exist
    // before the object joins the document.
    ShadingDataTest()
    {
        document->addObject(mesh->owner());
        addSubMesh();
    }

    void addSubMesh()
    {
        akDMD::TypedMod<akDMD::Mesh> mod(mesh);
        mesh->addSubMesh(vxGeomTest::makeTriangle());
        mod.send();
    }
    // The first data word carries the sub-mesh index. It is not checked against the mesh, so tests
    // can name parts that have no sub-mesh, such as 7 on a mesh of one.
    akDMD::SubObject part(int i) const
    {
        akDMD::SubObject::Data data;
        data.mWord[0] = i;
        return akDMD::SubObject(mesh->owner(), data);
    }
    // Lists the indices in the container's own order; tests compare them with ascending lists.
    std::vector<int> indices() const
    {
        std::vector<int> result;
        for (const auto& entry : shading->dataByIndex())
            result.push_back(entry.first);
        return result;
    }
    // Returns raw pointers so that a comparison checks identity and order: the base material comes
    // first, the stamps after it.
    std::vector<const akMAT::Material*> layersOf(const akDMD::MaterialData* data) const
    {
        std::vector<const akMAT::Material*> layers;
        for (const auto& layer : data->layered()->getLayers())
            layers.push_back(layer.get());
        return layers;
    }

    // The order of these members matters, since shading is looked up on the mesh's owner and base
    // is taken from the document. Each must be declared after the member it reads.
    akDMD::Document* document = newProject();
    akDMD::Mesh* mesh = akDMD::createMesh();
    akDMD::MeshShadingData* shading = mesh->owner()->findAttribute<akDMD::MeshShadingData>();
    akDMD::BlinnMaterial* base = dynamic_cast<akDMD::BlinnMaterial*>(document->getActiveMaterial());
};

TEST_F(ShadingDataTest, CreateDataMakesOneRecordPerPart)
{
    akDMD::MaterialData* first = shading->createData(part(1));
    // Asking again for the same part returns the existing record and makes no second one.
    EXPECT_EQ(shading->createData(part(1)), first);
    EXPECT_EQ(shading->getData(part(1)), first);
    EXPECT_TRUE(shading->isAssigned(part(1)));
    EXPECT_FALSE(shading->isAssigned(part(0)));
    EXPECT_EQ(shading->getData(part(2)), nullptr);
    // A part can be assigned even though the mesh has no sub-mesh at that index.
    EXPECT_TRUE(shading->canAssign(part(7)));
    EXPECT_NE(shading->getDefaultData(), first);
}

TEST_F(ShadingDataTest, ANewRecordLaysTheActiveBlinnMaterialUnderTheStamps)
{
    const akMAT::Material* stamps = document->getStamps()->constMaterial().get();
    EXPECT_EQ(layersOf(shading->createData(part(0))),
              (std::vector<const akMAT::Material*>{base->constMaterial().get(), stamps}));
    EXPECT_EQ(shading->getData(part(0))->base(), base);
    // An active material that is no Blinn material gives no base.
    document->setActiveMaterial(document->getStamps());
    EXPECT_EQ(layersOf(shading->createData(part(1))), (std::vector<const akMAT::Material*>{stamps}));
}

TEST_F(ShadingDataTest, AMeshChangeDestroysTheRecordsOfVanishedSubMeshesInOneModification)
{
    // The mesh has one sub-mesh so far, so the records 1, 2 and 5 lie beyond its end.
    for (int i : {0, 1, 2, 5})
        shading->createData(part(i));
    int shadingMods = 0;
    Listen<const akDMD::Modification&> listen(mesh->owner()->sigModified(), [&](const akDMD::Modification& m) {
        // The cast gives null for modifications of other attributes, such as the mesh's own, so
        // only those about shading data add one.
        shadingMods += dynamic_cast<const akDMD::TypedMod<akDMD::ShadingData>*>(&m) != nullptr;
    });
    // With two sub-meshes the valid indices are 0 and 1. Records 2 and 5 go together, in a single
    // modification.
    addSubMesh();
    EXPECT_EQ(indices(), (std::vector<int>{0, 1}));
    EXPECT_EQ(shadingMods, 1);
    // A third sub-mesh makes index 2 valid again, but the destroyed record does not return, and
    // with nothing to remove no shading modification is sent.
    addSubMesh();
    EXPECT_EQ(indices(), (std::vector<int>{0, 1}));
    EXPECT_EQ(shadingMods, 1);
}

TEST_F(ShadingDataTest, RemovingAllRecordsIsUndone)
{
    shading->createData(part(0));
    shading->createData(part(3));
    const vx::Reference<akTXN::State> state = commit();
    {
        akDMD::TypedMod<akDMD::ShadingData> mod(shading);
        shading->removeAllData();
        mod.send();
    }
    EXPECT_EQ(shading->getData(part(0)), nullptr);
    EXPECT_EQ(shading->getData(part(3)), nullptr);
    // The removal becomes a state of its own, so the roll has a committed step to go back over.
    commit();
    rollTo(state);
    EXPECT_EQ(indices(), (std::vector<int>{0, 3}));
    EXPECT_TRUE(shading->getData(part(3))->isTxnExtant());
}

TEST_F(ShadingDataTest, ACloneHasItsOwnRecordsOverTheSameMaterials)
{
    shading->createData(part(0));
    shading->createData(part(4));
    CloneClass cloner(shading);
    akDMD::Object* copy = loose(cloner.create());
    const auto* clone = copy->findAttribute<akDMD::MeshShadingData>();
    ASSERT_NE(clone, nullptr);
    ASSERT_EQ(clone->dataByIndex().size(), 2);
    for (const auto& [i, data] : clone->dataByIndex()) {
        // The same index is looked up in the original, so each cloned record is compared with its
        // own counterpart.
        const akDMD::MaterialData* original = shading->dataByIndex().find(i)->second;
        EXPECT_NE(data, original);
        EXPECT_EQ(data->owner(), clone);
        EXPECT_EQ(data->base(), original->base());
        EXPECT_EQ(data->stamps(), original->stamps());
    }
    EXPECT_NE(clone->getDefaultData(), shading->getDefaultData());
    EXPECT_EQ(clone->getDefaultData()->base(), base);
}

TEST_F(ShadingDataTest, UndoRestoringARecordsBaseRebuildsItsValueAndTellsTheObject)
{
    akDMD::MaterialData* data = shading->createData(part(0));
    akDMD::BlinnMaterial* other = akDMD::createBlinnMaterial();
    document->addObject(other->owner());
    // The state is taken after the second material joined the document, so rolling back reverses
    // the merge but not that addition.
    const vx::Reference<akTXN::State> state = commit();
    akDMD::MergeMap map(nullptr);
    // Maps the base material's object to the other one; merging then replaces the record's base
    // and its first layer.
    map.add(base->owner(), other->owner());
    data->merge(map);
    EXPECT_EQ(data->base(), other);
    EXPECT_EQ(layersOf(data).front(), other->constMaterial().get());
    commit();

    int told = 0;
    Listen<const akDMD::Object*> listen(mesh->owner()->sigTxnModified(),
                                        [&](const akDMD::Object* object) { told += object == mesh->owner(); });
    rollTo(state);
    EXPECT_EQ(data->base(), base);
    EXPECT_EQ(layersOf(data).front(), base->constMaterial().get());
    // The object may be told more than once during a roll, so only a lower limit is checked.
    EXPECT_GE(told, 1);
}

TEST_F(ShadingDataTest, RecordsReadBackUnderTheirIndicesOverTheReadMaterials)
{
    shading->createData(part(0));
    shading->createData(part(3));
    akDMD::Document* read = readBack(write(*document));
    ASSERT_NE(read, nullptr);
    const auto* readShading = findIn<akDMD::MeshShadingData>(*read);
    const auto* readBase = findIn<akDMD::BlinnMaterial>(*read);
    ASSERT_NE(readShading, nullptr);
    ASSERT_EQ(readShading->dataByIndex().size(), 2);
    // The default record is checked along with those at 0 and 3, as it too must point at the
    // materials of the read document.
    for (const akDMD::MaterialData* data : {readShading->getDefaultData(), readShading->dataByIndex().find(0)->second,
                                            readShading->dataByIndex().find(3)->second}) {
        EXPECT_EQ(data->owner(), readShading);
        EXPECT_EQ(data->base(), readBase);
        EXPECT_EQ(data->stamps(), read->getStamps());
        EXPECT_EQ(layersOf(data), (std::vector<const akMAT::Material*>{readBase->constMaterial().get(),
                                                                       read->getStamps()->constMaterial().get()}));
    }
}

}  // namespace
