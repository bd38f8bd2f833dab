/*
 * Tests the registration of the standard object classes, the functions that create their objects,
 * and the statistics that the mesh and image classes print. Broadcasting a registration message
 * lets the subscribed handlers fill the registry it carries, and the tests then look classes up by
 * name. The create functions return a primary attribute, from which the tests reach the object and
 * its class. The statistics test takes a mesh from the fixture and an image from a forged
 * document, and compares the captured output.
 */
#include "Framework/DataModel/defn/Classes/akDMDStandardClasses.h"

#include "Components/Base/RuntimeBinding/vxRTBFunction.h"
#include "Components/Geometry/vxGeomTestSupport.h"
#include "Framework/DataModel/akDMDTestSupport.h"
#include "Framework/DataModel/defn/Attributes/Materials/akDMDBlinnMaterial.h"
#include "Framework/DataModel/defn/Attributes/Materials/akDMDLayeredMaterial.h"
#include "Framework/DataModel/defn/Attributes/akDMDImage.h"
#include "Framework/DataModel/defn/Attributes/akDMDMeshShadingData.h"
#include "Framework/DataModel/defn/Classes/Materials/akDMDBlinnMaterialClass.h"
#include "Framework/DataModel/defn/Classes/Materials/akDMDLayeredMaterialClass.h"
#include "Framework/DataModel/defn/Classes/akDMDImageClass.h"
#include "Framework/History/akHSTManager.h"

#include <string>
#include <typeinfo>
#include <vector>

namespace {

using namespace akDMDTest;

const char* const kStandardClasses[] = {
    "qolm.ak.dmd.blinnMaterialClass",
    "qolm.ak.dmd.imageClass",
    "qolm.ak.dmd.layeredMaterialClass",
    "qolm.ak.dmd.planarProjMaterialClass",
    "qolm.ak.dmd.cameraClass",
    "qolm.ak.dmd.historyClass",
    "qolm.ak.dmd.meshClass",
};

// Keeps the attributes' order, so comparing two lists checks the order as well as the dynamic
// types.
std::vector<const std::type_info*> typesOf(const akDMD::Object* object)
{
    std::vector<const std::type_info*> types;
    for (const akDMD::Attribute* attribute : object->getAttributes())
        types.push_back(&typeid(*attribute));
    return types;
}

TEST_F(DataModelTest, OneRegistrationFindsTheSevenStandardClasses)
{
    akDMD::ClassRegistry registry;
    akDMD::RegisterClassesMsg message(registry);
    // The registry starts empty and is filled by the handlers during this call, so lookups make
    // sense only after it.
    services.broadcaster.broadcast(message);
    for (const char* name : kStandardClasses) {
        SCOPED_TRACE(name);
        const akDMD::Class* found = registry.find(name);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->name(), name);
        EXPECT_TRUE(std::string(name).ends_with("Class"));
    }
}

TEST_F(DataModelTest, ASecondInitializationSubscribesNothingMore)
{
    // Handlers of one priority run newest first: a second subscription made
    // after this listener would fill the registry before it looks.
    bool filledBefore = false;
    class Look {
    public:
        explicit Look(bool* filled) : mFilled(filled) {}
        // The pointer found converts to bool: true means the mesh class was registered before this
        // listener ran.
        void onRegister(akDMD::RegisterClassesMsg& msg) { *mFilled = msg.registry().find("qolm.ak.dmd.meshClass"); }

    private:
        bool* mFilled;
    } look(&filledBefore);
    vxRTB::SignalClient client;
    // The listener must subscribe before the second initialization below, because its place in the
    // order is what reveals a newer handler.
    services.broadcaster.getSignal<akDMD::RegisterClassesMsg>(0).addCallback(
        new vxRTB::FunctionArgMember<akDMD::RegisterClassesMsg&, Look>(&look, &Look::onRegister), client);
    akDMD::initializeClasses();

    akDMD::ClassRegistry registry;
    akDMD::RegisterClassesMsg message(registry);
    services.broadcaster.broadcast(message);
    EXPECT_FALSE(filledBefore);
    // The earlier subscription still works: the mesh class is there once the broadcast has ended.
    EXPECT_NE(registry.find("qolm.ak.dmd.meshClass"), nullptr);
}

TEST_F(DataModelTest, TheCreateFunctionsMakeObjectsOfTheirClassInNoDocument)
{
    struct Case {
        const char* className;
        akDMD::Attribute* made;
        std::vector<const std::type_info*> attributes;
    };
    // The create functions run while this array is initialized, so all three objects exist before
    // the loop looks at the first.
    const Case cases[] = {
        {"qolm.ak.dmd.meshClass",
         akDMD::createMesh(),
         {&typeid(akDMD::Mesh), &typeid(akDMD::MeshTransform), &typeid(akDMD::MeshBBox),
          &typeid(akDMD::MeshShadingData)}},
        {"qolm.ak.dmd.blinnMaterialClass", akDMD::createBlinnMaterial(), {&typeid(akDMD::BlinnMaterial)}},
        {"qolm.ak.dmd.layeredMaterialClass", akDMD::createLayeredMaterial(), {&typeid(akDMD::LayeredMaterial)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        akDMD::Object* object = loose(c.made->owner());
        EXPECT_EQ(object->getClass()->name(), c.className);
        // The attribute a create function returns is the object's primary one, which for a mesh is
        // also first in the list.
        EXPECT_EQ(object->getPrimaryAttribute(), c.made);
        EXPECT_EQ(object->getDocument(), nullptr);
        EXPECT_EQ(typesOf(object), c.attributes);
        EXPECT_TRUE(object->getClass()->accepts(object->getAttributes()));
    }
}

TEST_F(FileTest, TheMeshAndImageClassesCountTheirObjects)
{
    akDMD::Mesh* mesh = newMesh();
    {
        // One modification covers both additions and is sent when the mesh holds its 2 + 8
        // triangles.
        akDMD::TypedMod<akDMD::Mesh> mod(mesh);
        mesh->addSubMesh(vxGeomTest::makeSquare());
        mesh->addSubMesh(vxGeomTest::makeOctahedron());
        mod.send();
    }
    // The manager is needed only while the forged document is written, and is destroyed once the
    // bytes have been read back.
    akHST::Manager* manager = akHST::Manager::create();
    const vx::Reference<vxImage::ImageRGBA> pixels = picture(32, 24);
    akDMD::Document* document = readBack(forge([&](Forge& f) {
        Forge::Names n{};
        // Only the addresses of these variables are passed on. Each stands for one forged item,
        // which lets the image and its object refer to each other.
        char object, image;
        f.image(&image, &object, pixels.get(), uuid(1), "");
        f.object(&object, "qolm.ak.dmd.imageClass", {&image}, &n.document);
        f.soundDocument(n, manager, {}, {&object});
    }));
    manager->txnDestroy();
    ASSERT_NE(document, nullptr);

    akDMD::Class* meshes = services.classes.find("qolm.ak.dmd.meshClass");
    akDMD::Class* images = services.classes.find("qolm.ak.dmd.imageClass");
    // Clearing first makes the printed sums cover just the objects added below.
    meshes->clearStats();
    images->clearStats();
    meshes->addStats(mesh->owner());
    images->addStats(findIn<akDMD::Image>(*document)->owner());
    // The same image is added again and counted again: 32 × 24 / 256 = 3 each time, so the sum is
    // 6.
    images->addStats(findIn<akDMD::Image>(*document)->owner());
    // The statistics go to standard output, so capturing has to begin before they are printed.
    testing::internal::CaptureStdout();
    meshes->printStats();
    images->printStats();
    // 2 + 8 triangles; 32 × 24 / 256 twice.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "    numMeshTriangles: 10\n    numImageKBytes: 6\n");
}

}  // namespace
