/*
 * Makes the two skeleton packet types known to the packet registry. initializeSkelPacketFile only
 * subscribes; the types are added when a RegisterPacketsMsg arrives, to the registry which that
 * message carries.
 */
#include "Modules/Skeleton/dataModel/akDMDSkeletonInitialize.h"

#include "Components/Base/RuntimeBinding/vxRTBFunction.h"
#include "Framework/DataModel/defn/akDMDFirstTime.h"
#include "Framework/PacketFile/akPFPacketRegistry.h"
#include "Framework/PacketFile/akPFRegisterPacketsMsg.h"
#include "Framework/Support/akSupportBroadcaster.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeleton.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeletonTransform.h"

namespace akDMD {

namespace {

// Local to this file, so this subscription is tracked apart from that of
// akDMA::initializeSkeleton, which has its own flag of the same name.
bool s_firstTime = true;

void onRegisterPackets(akPF::RegisterPacketsMsg& msg)
{
    akPF::PacketRegistry& registry = *msg.registry();
    registry.add<Skeleton>("qolm.ak.dmd.impSkeleton");
    registry.add<SkeletonTransform>("qolm.ak.dmd.impSkeletonTransform");
}

}  // namespace

void initializeSkelPacketFile()
{
    if (akSupport::Broadcaster* broadcaster = firstTimeBroadcaster(s_firstTime))
        broadcaster->getSignal<akPF::RegisterPacketsMsg>(0).addCallback(
            new vxRTB::FunctionArgGlobal<akPF::RegisterPacketsMsg&>(&onRegisterPackets));
}

}  // namespace akDMD
