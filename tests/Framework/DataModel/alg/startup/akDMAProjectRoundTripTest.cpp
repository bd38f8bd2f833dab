// A project through the whole start-up: saved with its header metadata,
// its header read alone, restored, and imported into another project.
#include "Components/Base/vxBaseTestSupport.h"
#include "Components/Geometry/vxGeomTestSupport.h"
#include "Framework/DataModel/akDMDTestSupport.h"
#include "Framework/DataModel/alg/startup/akDMAInitialize.h"
#include "Framework/DataModel/defn/Attributes/Materials/akDMDBlinnMaterial.h"
#include "Framework/DataModel/defn/Attributes/Materials/akDMDLayeredMaterial.h"
#include "Framework/DataModel/defn/Attributes/Materials/akDMDMaterialData.h"
#include "Framework/DataModel/defn/Attributes/akDMDMeshShadingData.h"
#include "Framework/DataModel/defn/Classes/Materials/akDMDBlinnMaterialClass.h"
#include "Framework/DataModel/defn/PacketFile/akDMDProject.h"
#include "Framework/PList/akPLSTConvert.h"
#include "Framework/PacketFile/akPFHeader.h"
#include "Framework/PacketFile/akPFHeaderMetadataMsg.h"
#include "Framework/Platform/Image/akImageIO.h"
#include "vxTestTools.h"

#include <cstdlib>
#include <vector>

namespace {

using namespace akDMDTest;

using Objects = std::vector<akDMD::Object*>;

// A plain copy of the list, so it can be compared with the document's list after an import or an
// undo has changed that.
Objects objectsOf(const akDMD::Document& document)
{
    return {document.getObjects().begin(), document.getObjects().end()};
}

// Both tests build a project with project(), fill a header with prepareHeader() and save into the
// scratch folder. The header depends on the constructor having run akDMA::initialize(), since its
// metadata comes from whoever answers the broadcast.
class ProjectRoundTrip : public DataModelTest, public vxTest::ScratchFolder {
protected:
    ProjectRoundTrip()
    {
        // The service table keeps the address of a member, which is already constructed when this
        // body runs.
        services.imageIO = &imageIO;
        akDMA::initialize();
    }

    /// A new project, published, with its default materials and a mesh
    /// object of `mesh` whose parts wear a Blinn material of `red`.
    akDMD::Document* project(vx::Reference<vxGeom::CompactMesh> mesh, float red)
    {
        akDMD::Document* document = newProject();
        akDMD::BlinnMaterial* material = akDMD::createBlinnMaterial();
        {
            // A change is made between opening the modification and send(), and the inner scope
            // closes the modification before the material is used further.
            akDMD::TypedMod<akDMD::Material> mod(material);
            material->setColor({red, 0.25f, 0.25f, 1.0f});
            mod.send();
        }
        document->addObject(material->owner());
        // Active before the mesh is made, so the mesh's default shading record is expected to have
        // this material as its base; both tests check that through base().
        document->setActiveMaterial(material);
        akDMD::Mesh* meshes = akDMD::createMesh();
        {
            akDMD::TypedMod<akDMD::Mesh> mod(meshes);
            meshes->addSubMesh(mesh);
            mod.send();
        }
        document->addObject(meshes->owner());
        return document;
    }

    /// A header for saving with the metadata the modules write.
    void prepareHeader(akPF::Header& header)
    {
        // The message goes out empty and the handlers put their entries in, among them the
        // cameraInfo that the first test looks up. It must be broadcast before its metadata is
        // passed on.
        akPF::HeaderMetadataMsg metadata;
        services.broadcaster.broadcast(metadata);
        // ASSERT_TRUE can stand only in a function returning void, so the header is filled through
        // a reference instead of being returned.
        ASSERT_TRUE(header.initializeWithMetadata(picture(4, 3), metadata.getMetadata(), true));
    }

    akImageIO imageIO;
};

// Follows one file through three steps: save, a read of the header alone, and a full restore. The
// restored objects are then checked one by one against what project() put in.
TEST_F(ProjectRoundTrip, ANewProjectWithAMeshReadsBackEqual)
{
    VX_REQUIRE_TOOL("/usr/bin/python3");
    const vx::Reference<vxGeom::CompactMesh> octahedron = vxGeomTest::makeOctahedron();
    akDMD::Document* saved = project(octahedron, 0.75f);
    akPF::Header header;
    prepareHeader(header);
    ASSERT_TRUE(akDMD::save(saved, header, path("figure.kpf")));

    // The header alone, with the camera described as JSON.
    akPF::Header alone;
    ASSERT_TRUE(akDMD::readHeader(alone, path("figure.kpf")));
    ASSERT_NE(alone.getMetadata(), nullptr);
    vxString::CString cameraInfo;
    akPLST::convert(cameraInfo, alone.getMetadata()->find("cameraInfo"));
    writeText("cameraInfo.json", cameraInfo.asChar());
    // Python parses the text as real JSON and compares values, not spelling: 1 and 1.0 are equal
    // to it. The eye (1, 2.5, 4) is that of a new camera, which project() leaves as it is. A
    // failed assert or a parse error ends Python with a non-zero status.
    const std::string check = "/usr/bin/python3 -c \"import json, sys; d = json.load(open(sys.argv[1])); "
                              "assert d['version'] == 1 and d['camera']['eye'] == [1, 2.5, 4] and "
                              "d['world'] == {'up': [0, 0, 1], 'front': [0, -1, 0]}\" " +
                              at("cameraInfo.json");
    EXPECT_EQ(std::system(check.c_str()), 0) << cameraInfo.asChar();

    // restore() fills in both pointers, and the test has to free what they point to at its end.
    akTXN::Manager* manager = nullptr;
    akDMD::Document* read = nullptr;
    akPF::Header readHeader;
    ASSERT_TRUE(akDMD::restore(manager, read, readHeader, path("figure.kpf")));
    ASSERT_NE(read, nullptr);
    // The saved order: the objects in list order, the history object last.
    const Objects objects = objectsOf(*read);
    // Camera, stamps, default material, red material, mesh and history make six. The checks below
    // go by index, so a further default object in a new project would shift them.
    ASSERT_EQ(objects.size(), 6u);
    EXPECT_EQ(objects[0], read->getCameraObject());
    EXPECT_EQ(objects[1], read->getStamps()->owner());
    EXPECT_EQ(objects[2]->findAttribute<akDMD::BlinnMaterial>()->blinn().getName().asUTF8(), std::string("Default"));
    const auto* active = dynamic_cast<const akDMD::BlinnMaterial*>(read->getActiveMaterial());
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(objects[3], active->owner());
    EXPECT_EQ(active->blinn().getColor().red, 0.75f);
    // Compared with the saved material rather than a literal, because the diffuse colour is worked
    // out from the colour that was set.
    EXPECT_EQ(active->blinn().getDiffuseColor().red,
              dynamic_cast<akDMD::BlinnMaterial*>(saved->getActiveMaterial())->blinn().getDiffuseColor().red);
    const akDMD::Mesh* mesh = objects[4]->findAttribute<akDMD::Mesh>();
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->numSubMeshes(), 1);
    EXPECT_EQ(vxGeomTest::positionsOf(*mesh->getSubMesh(0)), vxGeomTest::positionsOf(*octahedron));
    EXPECT_EQ(vxGeomTest::trianglesOf(*mesh->getSubMesh(0)), vxGeomTest::trianglesOf(*octahedron));
    const akDMD::MaterialData* record = objects[4]->findAttribute<akDMD::MeshShadingData>()->getDefaultData();
    EXPECT_EQ(record->base(), active);
    // Compared by address: the layered material must hold the very values of the base and the
    // stamps, base first and stamps last, not copies of them.
    EXPECT_EQ(record->layered()->getLayers().front().get(), active->constMaterial().get());
    EXPECT_EQ(record->layered()->getLayers().back().get(), read->getStamps()->constMaterial().get());
    EXPECT_EQ(objects[5], read->getHistoryObject());
    // The document goes before the manager that restore() returned with it.
    read->destroy();
    delete manager;
}

// The two projects differ in mesh and in red, 0.75 against 0.5, so each imported object can be
// told from the one already there.
TEST_F(ProjectRoundTrip, AnImportKeepsBothMeshesAndMaterialsAndUndoTakesItAway)
{
    akDMD::Document* other = project(vxGeomTest::makeOctahedron(), 0.75f);
    akPF::Header header;
    prepareHeader(header);
    ASSERT_TRUE(akDMD::save(other, header, path("other.kpf")));
    akDMD::Document* document = project(vxGeomTest::makeSquare(), 0.5f);
    const Objects before = objectsOf(*document);
    // Closes the transaction that built both projects, so the import falls into a later one and
    // rolling back to this state undoes the import alone.
    const vx::Reference<akTXN::State> state = commit();

    akPF::Header read;
    ASSERT_TRUE(akDMD::import(services.txn, document, read, path("other.kpf")));
    const Objects after = objectsOf(*document);
    // The other project's red material and its mesh come over; its default
    // material and stamps equal this project's and are not copied.
    ASSERT_EQ(after.size(), before.size() + 2);
    // The old objects keep their addresses and their order, and the imported ones are appended
    // behind them.
    EXPECT_EQ(Objects(after.begin(), after.begin() + before.size()), before);
    const auto* material = after[before.size()]->findAttribute<akDMD::BlinnMaterial>();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->blinn().getColor().red, 0.75f);
    const akDMD::Object* meshObject = after.back();
    // Eight triangles are the octahedron's and two the square's, so neither mesh has replaced the
    // other.
    EXPECT_EQ(meshObject->findAttribute<akDMD::Mesh>()->getSubMesh(0)->getNumTriangles(), 8);
    EXPECT_EQ(before.back()->findAttribute<akDMD::Mesh>()->getSubMesh(0)->getNumTriangles(), 2);
    const akDMD::MaterialData* record = meshObject->findAttribute<akDMD::MeshShadingData>()->getDefaultData();
    EXPECT_EQ(record->base(), material);
    // The imported record pointed at the other project's stamps. As those were not copied, it must
    // now name this project's.
    EXPECT_EQ(record->stamps(), document->getStamps());
    // The import has to be committed before the rollback can take it back as a finished step.
    commit();

    rollTo(state);
    EXPECT_EQ(objectsOf(*document), before);
}

}  // namespace
