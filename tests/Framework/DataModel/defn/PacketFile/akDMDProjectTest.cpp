/*
 * Exercises projects as files on disk: saving, packing for a later write, restoring into a new
 * manager, importing into an open document and reading the header alone. Most tests build a
 * project with known materials and one mesh, write it to a scratch folder and compare what comes
 * back. Projects that the normal save would not produce come from a writer whose packets are made
 * by a Forge body. The failure tests also check what must stay as it was: the earlier file, or the
 * objects of the open document.
 */
#include "Framework/DataModel/defn/PacketFile/akDMDProject.h"

#include "Components/Base/OS/vxOSFilename.h"
#include "Components/Base/OS/vxOSMemoryIOStream.h"
#include "Components/Base/PacketFile/ioBufferedStreamOutput.h"
#include "Components/Base/vxBaseTestSupport.h"
#include "Components/Geometry/vxGeomTestSupport.h"
#include "Framework/DataModel/akDMDTestSupport.h"
#include "Framework/DataModel/defn/Attributes/Materials/akDMDBlinnMaterial.h"
#include "Framework/DataModel/defn/Attributes/Materials/akDMDLayeredMaterial.h"
#include "Framework/DataModel/defn/Attributes/Materials/akDMDMaterialData.h"
#include "Framework/DataModel/defn/Attributes/akDMDMeshShadingData.h"
#include "Framework/DataModel/defn/Classes/Materials/akDMDBlinnMaterialClass.h"
#include "Framework/History/akHSTManager.h"
#include "Framework/PacketFile/akPFHeader.h"
#include "Framework/PacketFile/akPFWriteFile.h"
#include "Framework/PacketFile/akPFWriter.h"
#include "Framework/Platform/Image/akImageIO.h"

#include <filesystem>
#include <vector>

namespace {

using namespace akDMDTest;

/// A restored project, destroyed with its manager at the end.
struct Restored {
    // The document goes first because its objects still refer to the manager. Either pointer may
    // be null, as after a restore that failed.
    ~Restored()
    {
        if (document)
            document->destroy();
        delete manager;
    }
    akTXN::Manager* manager = nullptr;
    akDMD::Document* document = nullptr;
};

/// Writes the packets a Forge body makes, as a project's packet file, with
/// what a project writer registers.
class ForgedWriter : public akPF::Writer {
public:
    // Registers in the constructor, so the callback is in place before the writer is handed to
    // writeFile.
    ForgedWriter(akSupport::Broadcaster& broadcaster, std::function<void(Forge&)> body) : mBody(std::move(body))
    {
        broadcaster.getSignal<akPF::RegisterPacketsMsg>(0).addCallback(
            new vxRTB::FunctionArgMember<akPF::RegisterPacketsMsg&, ForgedWriter>(this, &ForgedWriter::onRegister),
            signalClient());
    }
    void onWritePackets(akPF::WriteInterface& wi) override
    {
        Forge forge(wi);
        mBody(forge);
    }

private:
    void onRegister(akPF::RegisterPacketsMsg& msg)
    {
        // The same broadcaster also announces reads, which this writer must leave alone.
        if (!msg.isWriting())
            return;
        // Forge bodies write geometry packets too, so the mesh types have to be known to the
        // registry before the packets are written.
        vxGeom::packetFile::registerTypes(&msg.registry()->registry(), nullptr);
        msg.wi()->addModuleInterface(new akDMD::WriteInterface(*msg.wi()));
    }

    std::function<void(Forge&)> mBody;
};

class ProjectTest : public DataModelTest, public vxTest::ScratchFolder {
protected:
    ProjectTest()
    {
        services.imageIO = &imageIO;
        // Published after imageIO is set, so that what is published includes it.
        services.publish(nullptr);
        // EXPECT and not ASSERT, because ASSERT returns from the function and cannot be used in a
        // constructor.
        EXPECT_TRUE(header.initializeWithMetadata(picture(3, 2), nullptr, false));
    }

    /// A project with its default materials, a red Blinn material and a
    /// mesh object of one triangle, in that order.
    akDMD::Document* meshProject()
    {
        akDMD::Document* document = newProject();
        akDMD::BlinnMaterial* red = akDMD::createBlinnMaterial();
        {
            // The change is sent inside its own block, so the modification is over before the
            // material's object joins the document.
            akDMD::TypedMod<akDMD::Material> mod(red);
            red->setColor({1.0f, 0.0f, 0.0f, 1.0f});
            mod.send();
        }
        document->addObject(red->owner());
        akDMD::Mesh* mesh = akDMD::createMesh();
        {
            akDMD::TypedMod<akDMD::Mesh> mod(mesh);
            mesh->addSubMesh(vxGeomTest::makeTriangle());
            mod.send();
        }
        // The project now has six objects: camera, history, stamps, the default Blinn material,
        // the red one and the mesh.
        document->addObject(mesh->owner());
        return document;
    }

    // Lists the whole scratch folder, so a leftover temporary file would show. The order of the
    // names is not specified.
    std::vector<std::string> folderEntries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(root))
            names.push_back(entry.path().filename().string());
        return names;
    }

    akImageIO imageIO;
    akPF::Header header;
};

TEST_F(ProjectTest, SavingNeedsAnInitialisedHeader)
{
    akPF::Header empty;
    EXPECT_FALSE(akDMD::save(newProject(), empty, path("project.kpf")));
    EXPECT_FALSE(exists("project.kpf"));
}

TEST_F(ProjectTest, ASavedProjectRestoresInOrderWithItsMaterialsRebuilt)
{
    akDMD::Document* saved = meshProject();
    // 0.125 is exact in binary, so the restored value can be compared with plain equality.
    saved->tolerances().setG0Tol(0.125);
    // Both passes save to the same path, so the second one also replaces an existing project.
    for (bool compressed : {false, true}) {
        SCOPED_TRACE(compressed);
        akPF::Header written;
        ASSERT_TRUE(written.initializeWithMetadata(picture(3, 2), nullptr, compressed));
        ASSERT_TRUE(akDMD::save(saved, written, path("project.kpf")));

        Restored restored;
        akPF::Header read;
        ASSERT_TRUE(akDMD::restore(restored.manager, restored.document, read, path("project.kpf")));
        ASSERT_NE(restored.document, nullptr);
        EXPECT_EQ(read.isCompressed(), compressed);
        const akDMD::Document& document = *restored.document;
        // The restored manager comes back disabled; the objects and attributes checked below are
        // bound to it and not to the fixture's manager.
        EXPECT_FALSE(restored.manager->isEnabled());
        EXPECT_EQ(document.txnManager(), restored.manager);

        // The history object moves to the end.
        const Objects objects = objectsOf(document);
        ASSERT_EQ(objects.size(), 6u);
        EXPECT_EQ(objects[0], document.getCameraObject());
        EXPECT_EQ(objects[1], document.getStamps()->owner());
        EXPECT_EQ(objects[2], document.getActiveMaterial()->owner());
        EXPECT_EQ(objects[3]->getClass()->name(), "qolm.ak.dmd.blinnMaterialClass");
        EXPECT_EQ(objects[4]->getClass()->name(), "qolm.ak.dmd.meshClass");
        EXPECT_EQ(objects[5], document.getHistoryObject());
        for (const akDMD::Object* object : objects) {
            EXPECT_EQ(object->txnManager(), restored.manager);
            for (const akDMD::Attribute* attribute : object->getAttributes())
                EXPECT_EQ(attribute->txnManager(), restored.manager);
        }
        EXPECT_EQ(document.tolerances().g0Tol(), 0.125);
        EXPECT_EQ(document.tolerances().g1Tol(), saved->tolerances().g1Tol());

        // Render values rebuilt from the attributes.
        const auto* active = dynamic_cast<const akDMD::BlinnMaterial*>(document.getActiveMaterial());
        ASSERT_NE(active, nullptr);
        EXPECT_EQ(active->blinn().getName().compare(vxString::IString("Default", vxString::UTF8)), 0);
        // The float must come back exactly, so it is compared without a tolerance.
        EXPECT_EQ(active->blinn().getColor().red, 0.585227f);
        const auto* red = objects[3]->findAttribute<akDMD::BlinnMaterial>();
        EXPECT_EQ(red->blinn().getColor().red, 1.0f);
        const akDMD::MaterialData* record = objects[4]->findAttribute<akDMD::MeshShadingData>()->getDefaultData();
        EXPECT_EQ(record->base(), active);
        EXPECT_EQ(record->stamps(), document.getStamps());
        ASSERT_EQ(record->layered()->getLayers().size(), 2);
        // Compared as pointers: the record's front layer must be the very render material of the
        // active material, not an equal copy.
        EXPECT_EQ(record->layered()->getLayers().front().get(), active->constMaterial().get());
        EXPECT_EQ(objects[4]->findAttribute<akDMD::Mesh>()->numSubMeshes(), 1);
    }
}

// A save whose packets are made first and written later, as a save in the
// background does, writes the same bytes as a save at once.
TEST_F(ProjectTest, PackedPacketsWrittenLaterMakeTheSameProject)
{
    akDMD::Document* saved = meshProject();
    for (bool compressed : {false, true}) {
        SCOPED_TRACE(compressed);
        akPF::Header written;
        ASSERT_TRUE(written.initializeWithMetadata(picture(3, 2), nullptr, compressed));
        ASSERT_TRUE(akDMD::save(saved, written, path("at-once.kpf")));
        vxOS::MemoryIOStream packets(64, nullptr);
        // Makes the packets now, into memory. The header joins them when the file is written.
        ASSERT_TRUE(akDMD::pack(saved, packets));
        ASSERT_EQ(akPF::writeFile(vxOS::Filename(path("later.kpf")), written, packets).code(), 0);
        // Compares the whole files, header included, so a difference in layout fails even if both
        // would restore.
        EXPECT_EQ(readText("later.kpf"), readText("at-once.kpf"));
    }
}

TEST_F(ProjectTest, RestoringAMissingFileGivesNothing)
{
    // Both start out non-null, so the checks below show that a failed restore clears them and does
    // not just leave them alone.
    akTXN::Manager* manager = &services.txn;
    akDMD::Document* document = newDocument();
    EXPECT_FALSE(akDMD::restore(manager, document, header, path("missing.kpf")));
    EXPECT_EQ(manager, nullptr);
    EXPECT_EQ(document, nullptr);
}

TEST_F(ProjectTest, ImportingBringsTheModelledObjectsAndUndoTakesThemAway)
{
    ASSERT_TRUE(akDMD::save(meshProject(), header, path("other.kpf")));
    // Built the same way as the saved project, so the import finds an equal partner for each of
    // its materials.
    akDMD::Document* document = meshProject();
    const Objects before = objectsOf(*document);
    // Taken before the import, as the point to roll back to.
    const vx::Reference<akTXN::State> state = commit();

    akPF::Header read;
    ASSERT_TRUE(akDMD::import(services.txn, document, read, path("other.kpf")));
    const Objects after = objectsOf(*document);
    // Six objects become seven, with the first six unchanged and in their old order.
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(Objects(after.begin(), after.begin() + before.size()), before);
    // The equal materials were reused: only the mesh object came over.
    EXPECT_EQ(after.back()->getClass()->name(), "qolm.ak.dmd.meshClass");
    const akDMD::MaterialData* record = after.back()->findAttribute<akDMD::MeshShadingData>()->getDefaultData();
    // The imported record points at the materials of the receiving document, not at those of the
    // file.
    EXPECT_EQ(record->base(), document->getActiveMaterial());
    EXPECT_EQ(record->stamps(), document->getStamps());
    EXPECT_EQ(after.back()->findAttribute<akDMD::Mesh>()->numSubMeshes(), 1);
    // The import has to be committed as a step of its own before it can be rolled back.
    commit();
    rollTo(state);
    EXPECT_EQ(objectsOf(*document), before);
}

TEST_F(ProjectTest, TheHeaderReadsAloneWithoutTheBody)
{
    // A file of the header alone: reading the body would fail.
    ioBufferedStreamOutput out;
    out.openFile(path("header.kpf"));
    ASSERT_TRUE(header.write(out));
    out.close();
    akPF::Header read;
    EXPECT_TRUE(akDMD::readHeader(read, path("header.kpf")));
    EXPECT_TRUE(read.isInitialized());
    ASSERT_NE(read.getPreview(), nullptr);
    // The preview is the 3 by 2 picture the fixture put into the header.
    EXPECT_EQ(read.getPreview()->width(), 3);
    Restored restored;
    // The same file fails here because restoring goes on to the body, which is not there.
    EXPECT_FALSE(akDMD::restore(restored.manager, restored.document, read, path("header.kpf")));
    EXPECT_FALSE(akDMD::readHeader(read, path("missing.kpf")));
}

TEST_F(ProjectTest, AFailedSaveLeavesThePreviousProjectUntouched)
{
    ASSERT_TRUE(akDMD::save(meshProject(), header, path("project.kpf")));
    const std::string before = readText("project.kpf");
    // An object of a class whose attributes no packet type writes.
    Log log;
    services.classes.add(new ProbeClass(&log));
    akDMD::Document* document = meshProject();
    document->addObject(services.classes.find("qolm.test.probeClass")->create());

    Diagnostics diagnostics;
    EXPECT_FALSE(akDMD::save(document, header, path("project.kpf")));
    EXPECT_EQ(readText("project.kpf"), before);
    // No partly written file may stay beside the old project.
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"project.kpf"});
}

TEST_F(ProjectTest, AProjectWhoseReferencesNameTheWrongClassIsNeitherImportedNorRestored)
{
    struct Case {
        const char* what;
        const char* diagnostic;
        // Chooses the one wrong reference. If true, the Blinn material is given as stamps and has
        // no texture; if false, it has the mesh attribute as its texture and the stamps are left
        // null.
        bool stampsAreBlinn;
    };
    const Case cases[] = {
        {"stamps that are a Blinn material", "stamps are not a layered material", true},
        {"a texture that is a mesh", "texture is not an image", false},
    };
    akHST::Manager* manager = akHST::Manager::create();
    const vx::Reference<vxGeom::CompactMesh> triangle = vxGeomTest::makeTriangle();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Captures by reference, which holds because the writer is used and destroyed within this
        // pass of the loop.
        ForgedWriter writer(services.broadcaster, [&](Forge& f) {
            Forge::Names n{};
            Forge::MeshNames mesh{};
            // Only their addresses are used, as keys.
            char blinnObject, blinn;
            vxGeom::packetFile::writeMesh(f.c, triangle.get(), 1.0, true);
            f.meshObject(mesh, &n.document, {triangle.get()});
            f.blinn(&blinn, &blinnObject, c.stampsAreBlinn ? nullptr : &mesh.mesh);
            f.object(&blinnObject, "qolm.ak.dmd.blinnMaterialClass", {&blinn}, &n.document);
            // The mesh and Blinn objects are listed in both cases, so the two files differ just in
            // the reference under test.
            f.soundDocument(n, manager, {}, {&mesh.object, &blinnObject}, c.stampsAreBlinn ? &blinn : nullptr);
        });
        ASSERT_EQ(akPF::writeFile(vxOS::Filename(path("wrong.kpf")), header, writer, true).code(), 0);

        akDMD::Document* document = newProject();
        const Objects before = objectsOf(*document);
        Diagnostics diagnostics;
        akPF::Header read;
        EXPECT_FALSE(akDMD::import(services.txn, document, read, path("wrong.kpf")));
        EXPECT_NE(Diagnostics::text().find(c.diagnostic), std::string::npos) << Diagnostics::text();
        // The import must fail before it adds anything to the open document.
        EXPECT_EQ(objectsOf(*document), before);
        Restored restored;
        EXPECT_FALSE(akDMD::restore(restored.manager, restored.document, read, path("wrong.kpf")));
        EXPECT_EQ(restored.document, nullptr);
    }
    // The writers of both passes refer to this manager, so it is destroyed after the loop.
    manager->txnDestroy();
}

}  // namespace
