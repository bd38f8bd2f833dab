/*
 * Ties the two attribute types to the string keys under which a packet registry knows them.
 */
#include "Modules/Implicit/dataModel/defn/packetFile/akDMDImpPacketFile.h"

#include "Framework/PacketFile/akPFPacketRegistry.h"
#include "Modules/Implicit/dataModel/defn/akDMDImpBBox.h"
#include "Modules/Implicit/dataModel/defn/akDMDImpTessellation.h"

namespace akDMD {

// Being const, both pointers would have internal linkage without the header's extern declarations.
const char* const PF_IMP_SKELETON_BBOX = "qolm.ak.dmd.impSkeletonBBox";
const char* const PF_IMP_SKELETON_TESSELLATION = "qolm.ak.dmd.impSkeletonTessellation";

void registerImpPackets(akPF::PacketRegistry& registry)
{
    registry.add<ImpBBox>(PF_IMP_SKELETON_BBOX);
    registry.add<ImpTessellation>(PF_IMP_SKELETON_TESSELLATION);
}

}  // namespace akDMD
