/*
 * Hooks the implicit module into two broadcast messages, one that collects classes and one that
 * collects packet types. The initialize functions only subscribe a callback; the class and the
 * packets are registered later, when the message arrives with its registry.
 */
#include "Modules/Implicit/dataModel/akDMDImplicitInitialize.h"

#include "Components/Base/RuntimeBinding/vxRTBFunction.h"
#include "Framework/DataModel/defn/akDMDClassRegistry.h"
#include "Framework/DataModel/defn/akDMDFirstTime.h"
#include "Framework/PacketFile/akPFRegisterPacketsMsg.h"
#include "Framework/Support/akSupportBroadcaster.h"
#include "Modules/Implicit/dataModel/defn/akDMDImpClass.h"
#include "Modules/Implicit/dataModel/defn/packetFile/akDMDImpPacketFile.h"

namespace akDMD {

namespace {

// One flag per subscription, because the two initialize functions can be called independently and
// neither may use up the other's first time.
bool s_classesFirstTime = true;
bool s_packetsFirstTime = true;

void onRegisterClasses(RegisterClassesMsg& msg)
{
    msg.registry().add(new ImpClass);
}

void onRegisterPackets(akPF::RegisterPacketsMsg& msg)
{
    registerImpPackets(*msg.registry());
}

}  // namespace

void initializeImplicit()
{
    // A null broadcaster means there is nothing to subscribe to, so the call then does nothing.
    if (akSupport::Broadcaster* broadcaster = firstTimeBroadcaster(s_classesFirstTime))
        broadcaster->getSignal<RegisterClassesMsg>(0).addCallback(
            new vxRTB::FunctionArgGlobal<RegisterClassesMsg&>(&onRegisterClasses));
}

void initializeImpPacketFile()
{
    if (akSupport::Broadcaster* broadcaster = firstTimeBroadcaster(s_packetsFirstTime))
        broadcaster->getSignal<akPF::RegisterPacketsMsg>(0).addCallback(
            new vxRTB::FunctionArgGlobal<akPF::RegisterPacketsMsg&>(&onRegisterPackets));
}

}  // namespace akDMD
