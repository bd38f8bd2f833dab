/*
 * Connects two global callbacks to the application's broadcaster: one adds the sculpt mesh class
 * to the class registry, the other registers the sculpt packet types. Both functions only
 * subscribe; the registration happens when the matching message is broadcast, so they must be
 * called before that.
 */
#include "Modules/Sculpt/dataModel/akDMDSculptInitialize.h"

#include "Components/Base/RuntimeBinding/vxRTBFunction.h"
#include "Framework/DataModel/defn/akDMDClassRegistry.h"
#include "Framework/DataModel/defn/akDMDFirstTime.h"
#include "Framework/PacketFile/akPFRegisterPacketsMsg.h"
#include "Framework/Support/akSupportBroadcaster.h"
#include "Modules/Sculpt/dataModel/defn/akDMDSculptMeshClass.h"
#include "Modules/Sculpt/dataModel/defn/packetFile/akDMDSculptPacketFile.h"

namespace akDMD {

namespace {

// Two flags, because the two functions are called separately; with a shared one, whichever ran
// second would count as repeated and subscribe nothing.
bool s_classesFirstTime = true;
bool s_packetsFirstTime = true;

void onRegisterClasses(RegisterClassesMsg& msg)
{
    msg.registry().add(new SculptMeshClass);
}

}  // namespace

void initializeSculpt()
{
    if (akSupport::Broadcaster* broadcaster = firstTimeBroadcaster(s_classesFirstTime))
        broadcaster->getSignal<RegisterClassesMsg>(0).addCallback(
            new vxRTB::FunctionArgGlobal<RegisterClassesMsg&>(&onRegisterClasses));
}

void initializeSculptPacketFile()
{
    // At priority 1, after the document model's reader interface is added.
    if (akSupport::Broadcaster* broadcaster = firstTimeBroadcaster(s_packetsFirstTime))
        broadcaster->getSignal<akPF::RegisterPacketsMsg>(1).addCallback(
            new vxRTB::FunctionArgGlobal<akPF::RegisterPacketsMsg&>(&registerSculptPackets));
}

}  // namespace akDMD
