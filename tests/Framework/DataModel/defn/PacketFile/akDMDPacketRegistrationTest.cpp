/*
 * Saves a project, reads it back and checks two orders: that of the packets in the file and that
 * in which materials get their values. The fixture listens for the message that registers packet
 * types and, when it is for a read, hooks the registry's object-read signal. Each object read is
 * then logged by type, and a material also gets a listener that notes its first later change. The
 * hooks are set in the constructor, so they are in place before a test reads.
 */
#include "Framework/DataModel/defn/PacketFile/akDMDPacketFile.h"

#include "Components/Base/RuntimeBinding/vxRTBFunction.h"
#include "Components/Geometry/vxGeomTestSupport.h"
#include "Framework/DataModel/akDMDTestSupport.h"
#include "Framework/DataModel/defn/Attributes/Materials/akDMDBlinnMaterial.h"
#include "Framework/DataModel/defn/Attributes/Materials/akDMDLayeredMaterial.h"
#include "Framework/DataModel/defn/Attributes/Materials/akDMDMaterialData.h"
#include "Framework/DataModel/defn/Attributes/akDMDMeshShadingData.h"
#include "Framework/DataModel/defn/Classes/Materials/akDMDBlinnMaterialClass.h"
#include "Framework/History/akHSTManager.h"

#include <string>
#include <typeinfo>
#include <vector>

namespace {

using namespace akDMDTest;

/// Logs what a read announces, in packet order, and when each material's
/// value first changes after its packet was read (its prepare step).
class PacketOrderTest : public FileTest {
protected:
    PacketOrderTest()
    {
        services.broadcaster.getSignal<akPF::RegisterPacketsMsg>(1).addCallback(
            new vxRTB::FunctionArgMember<akPF::RegisterPacketsMsg&, PacketOrderTest>(this,
                                                                                     &PacketOrderTest::onRegister),
            client);
    }

    void onRegister(akPF::RegisterPacketsMsg& msg)
    {
        // The message also comes for writes, where there is nothing to log.
        if (!msg.isWriting())
            msg.registry()->objectReadSignal().addCallback(
                new vxRTB::Function2ArgsMember<vx::TypeInfo, void*, PacketOrderTest>(this, &PacketOrderTest::onRead),
                client);
    }
    void onRead(vx::TypeInfo type, void* object)
    {
        packets.push_back(nameOf(type));
        akDMD::Material* material = nullptr;
        // A void pointer must be cast back to the exact type it was announced with. Casting it
        // straight to Material could give a wrong address if the base does not lie at the start of
        // the object.
        if (type == vx::TypeInfo(typeid(akDMD::BlinnMaterial)))
            material = static_cast<akDMD::BlinnMaterial*>(object);
        else if (type == vx::TypeInfo(typeid(akDMD::LayeredMaterial)))
            material = static_cast<akDMD::LayeredMaterial*>(object);
        if (!material)
            return;
        // Numbered before the push, so the label is the material's index: the first one read is
        // "prepare 0".
        const std::string label = "prepare " + std::to_string(materials.size());
        materials.push_back(material);
        watches.push_back(std::make_unique<Listen<const akMAT::Material*>>(
            material->material()->modifiedSignal(), [this, label](const akMAT::Material*) {
                // A material may signal several times while it is prepared. Repeats in a row are
                // folded, so signals from 2, 2, 1 are logged as 2, 1.
                if (prepares.empty() || prepares.back() != label)
                    prepares.push_back(label);
            }));
    }

    // A type missing from the table gives "?", which makes the comparison with the expected list
    // fail instead of passing unnoticed.
    static std::string nameOf(const vx::TypeInfo& type)
    {
        const std::pair<const std::type_info*, const char*> names[] = {
            {&typeid(akDMD::Document), "Document"},
            {&typeid(akDMD::Object), "Object"},
            {&typeid(akDMD::Camera), "Camera"},
            {&typeid(akDMD::History), "History"},
            {&typeid(akHST::Manager), "Manager"},
            {&typeid(akDMD::BlinnMaterial), "BlinnMaterial"},
            {&typeid(akDMD::LayeredMaterial), "LayeredMaterial"},
            {&typeid(akDMD::MaterialData), "MaterialData"},
            {&typeid(akDMD::Mesh), "Mesh"},
            {&typeid(akDMD::MeshTransform), "MeshTransform"},
            {&typeid(akDMD::MeshBBox), "MeshBBox"},
            {&typeid(akDMD::MeshShadingData), "MeshShadingData"},
        };
        for (const auto& [info, name] : names)
            if (type == vx::TypeInfo(*info))
                return name;
        return "?";
    }

    std::vector<std::string> packets;
    std::vector<akDMD::Material*> materials;
    std::vector<std::string> prepares;
    // Keeps the listeners alive after onRead returns, as the changes they wait for come later.
    std::vector<std::unique_ptr<Listen<const akMAT::Material*>>> watches;
    vxRTB::SignalClient client;
};

TEST_F(PacketOrderTest, ASavedProjectStandsInThePacketOrderOfItsDocument)
{
    akDMD::Document* document = newProject();
    akDMD::Mesh* mesh = akDMD::createMesh();
    document->addObject(mesh->owner());
    akDMD::Document* read = readBack(write(*document));
    ASSERT_NE(read, nullptr);

    // Attributes (and what they write nested) before their object, the
    // history object last, the document's packet the file's last.
    EXPECT_EQ(packets,
              (std::vector<std::string>{"Camera", "Object", "LayeredMaterial", "Object", "BlinnMaterial", "Object",
                                        "Mesh", "MeshTransform", "MeshBBox", "MaterialData", "MeshShadingData",
                                        "Object", "Manager", "History", "Object", "Document"}));
    // Copied so that the objects can be checked by index.
    std::vector<const akDMD::Object*> objects(read->getObjects().begin(), read->getObjects().end());
    ASSERT_EQ(objects.size(), 5u);
    EXPECT_EQ(objects[0], read->getCameraObject());
    EXPECT_EQ(objects[1], read->getStamps()->owner());
    EXPECT_EQ(objects[2], read->getActiveMaterial()->owner());
    EXPECT_EQ(objects[3]->getClass()->name(), "qolm.ak.dmd.meshClass");
    EXPECT_EQ(objects[4], read->getHistoryObject());
}

TEST_F(PacketOrderTest, MaterialsArePreparedAfterTheLastPacketTheLastReadFirst)
{
    akDMD::Document* document = newProject();
    akDMD::BlinnMaterial* second = akDMD::createBlinnMaterial();
    document->addObject(second->owner());
    ASSERT_NE(readBack(write(*document)), nullptr);
    ASSERT_EQ(materials.size(), 3u);
    EXPECT_EQ(packets.back(), "Document");
    // The stamps, the default Blinn material and the added one are materials 0, 1 and 2 in packet
    // order. Preparing runs backwards through them.
    EXPECT_EQ(prepares, (std::vector<std::string>{"prepare 2", "prepare 1", "prepare 0"}));
}

}  // namespace
