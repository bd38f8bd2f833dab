/*
 * Ties the document model's persistent types to their packet names and adds the pairs to the
 * registry of a project file. initializePacketFile only subscribes a handler; the types are added
 * later, when RegisterPacketsMsg is sent, to the registry that message carries. It therefore has
 * to run before the first save or read that needs these types. Geometry and image types are added
 * by the reader and writer in akDMDProject.cpp instead.
 */
#include "Framework/DataModel/defn/PacketFile/akDMDPacketFile.h"

#include "Components/Base/RuntimeBinding/vxRTBFunction.h"
#include "Framework/DataModel/defn/Attributes/Materials/akDMDBlinnMaterial.h"
#include "Framework/DataModel/defn/Attributes/Materials/akDMDLayeredMaterial.h"
#include "Framework/DataModel/defn/Attributes/Materials/akDMDMaterialData.h"
#include "Framework/DataModel/defn/Attributes/Materials/akDMDPlanarProjMaterial.h"
#include "Framework/DataModel/defn/Attributes/akDMDCamera.h"
#include "Framework/DataModel/defn/Attributes/akDMDHistory.h"
#include "Framework/DataModel/defn/Attributes/akDMDImage.h"
#include "Framework/DataModel/defn/Attributes/akDMDMesh.h"
#include "Framework/DataModel/defn/Attributes/akDMDMeshBBox.h"
#include "Framework/DataModel/defn/Attributes/akDMDMeshShadingData.h"
#include "Framework/DataModel/defn/Attributes/akDMDTransform.h"
#include "Framework/DataModel/defn/akDMDDocument.h"
#include "Framework/DataModel/defn/akDMDFirstTime.h"
#include "Framework/DataModel/defn/akDMDObject.h"
#include "Framework/PacketFile/akPFPacketRegistry.h"
#include "Framework/PacketFile/akPFRegisterPacketsMsg.h"
#include "Framework/Support/akSupportBroadcaster.h"

namespace akDMD {

// The header's extern declarations give these constants external linkage; a const at namespace
// scope would otherwise be private to its source file. Writing and reading must use the same name
// for a type.
const char* const PF_DOCUMENT = "qolm.ak.dmd.document";
const char* const PF_OBJECT = "qolm.ak.dmd.object";
const char* const PF_BLINN_MATERIAL = "qolm.ak.dmd.blinnMaterial";
const char* const PF_LAYERED_MATERIAL = "qolm.ak.dmd.layeredMaterial";
const char* const PF_PLANAR_PROJ_MATERIAL = "qolm.ak.dmd.planarProjMaterial";
const char* const PF_MATERIAL_DATA = "qolm.ak.dmd.materialData";
const char* const PF_IMAGE = "qolm.ak.dmd.image";
const char* const PF_CAMERA = "qolm.ak.dmd.camera";
const char* const PF_HISTORY = "qolm.ak.dmd.history";
const char* const PF_MESH = "qolm.ak.dmd.mesh";
const char* const PF_MESH_BBOX = "qolm.ak.dmd.meshBBox";
const char* const PF_MESH_SHADING_DATA = "qolm.ak.dmd.meshShadingData";
const char* const PF_MESH_TRANSFORM = "qolm.ak.dmd.meshTransform";

namespace {

// Kept between calls of initializePacketFile, so that firstTimeBroadcaster can tell a first call
// from a repeated one.
bool s_packetsFirstTime = true;

// Works on the registry in the message and keeps nothing itself. The template argument picks the
// class handled under the name beside it, so a new type needs both a name above and a line here.
void onRegisterPackets(akPF::RegisterPacketsMsg& msg)
{
    akPF::PacketRegistry& registry = *msg.registry();
    registry.add<Document>(PF_DOCUMENT);
    registry.add<Object>(PF_OBJECT);
    registry.add<BlinnMaterial>(PF_BLINN_MATERIAL);
    registry.add<LayeredMaterial>(PF_LAYERED_MATERIAL);
    registry.add<PlanarProjMaterial>(PF_PLANAR_PROJ_MATERIAL);
    registry.add<MaterialData>(PF_MATERIAL_DATA);
    registry.add<Image>(PF_IMAGE);
    registry.add<Camera>(PF_CAMERA);
    registry.add<History>(PF_HISTORY);
    registry.add<Mesh>(PF_MESH);
    registry.add<MeshBBox>(PF_MESH_BBOX);
    registry.add<MeshShadingData>(PF_MESH_SHADING_DATA);
    registry.add<MeshTransform>(PF_MESH_TRANSFORM);
}

}  // namespace

// Does nothing when firstTimeBroadcaster returns null. The handler is a free function, so it is
// added without the signal client that the reader's and writer's member callbacks pass.
void initializePacketFile()
{
    if (akSupport::Broadcaster* broadcaster = firstTimeBroadcaster(s_packetsFirstTime))
        broadcaster->getSignal<akPF::RegisterPacketsMsg>(0).addCallback(
            new vxRTB::FunctionArgGlobal<akPF::RegisterPacketsMsg&>(&onRegisterPackets));
}

}  // namespace akDMD
