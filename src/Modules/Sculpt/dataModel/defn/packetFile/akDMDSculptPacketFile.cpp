/*
 * Connects the sculpt attributes and the sculpt mesh's own packets to a project file. Registration
 * adds an interface to the file being written or read, and SculptMesh later finds it there to
 * write its mesh or to look up the one it names. The same registration serves both directions, but
 * only reading passes a mesh reader on to the packet types.
 */
#include "Modules/Sculpt/dataModel/defn/packetFile/akDMDSculptPacketFile.h"

#include "Components/Base/PacketFile/ioSimplePacketRegistry.h"
#include "Framework/DataModel/defn/PacketFile/akDMDReadInterface.h"
#include "Framework/PacketFile/akPFPacketRegistry.h"
#include "Framework/PacketFile/akPFReadInterface.h"
#include "Framework/PacketFile/akPFRegisterPacketsMsg.h"
#include "Framework/PacketFile/akPFWriteInterface.h"
#include "Modules/Sculpt/dataModel/defn/akDMDSculptMesh.h"
#include "Modules/Sculpt/dataModel/defn/akDMDSculptMeshBBox.h"

namespace akDMD {

// These names identify the attribute types in the registry, so they have to stay the same for
// existing files to be read.
const char* const PF_SCULPT_MESH = "qolm.ak.dmd.sculptMesh";
const char* const PF_SCULPT_MESH_BBOX = "qolm.ak.dmd.sculptMeshBBox";

SculptWriteInterface::SculptWriteInterface(akPF::WriteInterface& wi) : BaseWriteInterface(wi), mWriter(wi.getContext())
{
}

SculptReadInterface::SculptReadInterface(akPF::ReadInterface& ri, akTXN::Manager& manager,
                                         vxImage::packetFile::ReadInterface& images)
    : BaseReadInterface(ri), mReader(ri.getContext(), manager, images)
{
}

// The result points into the interface held by `wi`, so it must not be kept beyond it.
akSCP::WriteInterface* sculptInterface(akPF::WriteInterface& wi)
{
    SculptWriteInterface* sculpt = wi.findModuleInterface<SculptWriteInterface>();
    return sculpt ? &sculpt->writer() : nullptr;
}

void registerSculptPackets(akPF::RegisterPacketsMsg& msg)
{
    akPF::PacketRegistry& registry = *msg.registry();
    registry.add<SculptMesh>(PF_SCULPT_MESH);
    registry.add<SculptMeshBBox>(PF_SCULPT_MESH_BBOX);
    // Stays null when writing, where no meshes are collected.
    akSCP::ReadInterface* reader = nullptr;
    if (msg.isWriting()) {
        msg.wi()->addModuleInterface(new SculptWriteInterface(*msg.wi()));
    } else {
        // Without the document model's interface there is nothing to read
        // the sculpt object into: its packets are then skipped as unknown.
        ReadInterface* dmd = ReadInterface::find(*msg.ri());
        if (!dmd)
            return;
        auto* sculpt = new SculptReadInterface(*msg.ri(), dmd->txnManager(), dmd->images());
        msg.ri()->addModuleInterface(sculpt);
        // The packet types get the very reader that SculptMesh::readPF searches. With a separate
        // one, the meshes read would not be found there.
        reader = &sculpt->reader();
    }
    akSCP::registerTypes(registry.registry(), reader);
}

}  // namespace akDMD
