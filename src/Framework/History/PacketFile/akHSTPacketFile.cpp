/*
 * Connects the history module to the reading and writing of project files. Initialisation
 * subscribes onRegisterPackets() to the broadcaster once; each message then registers the two
 * packet types and attaches a read or write interface for that file.
 */
#include "Framework/History/PacketFile/akHSTPacketFile.h"

#include "Components/Base/RuntimeBinding/vxRTBFunction.h"
#include "Framework/History/PacketFile/akHSTReadInterface.h"
#include "Framework/History/PacketFile/akHSTWriteInterface.h"
#include "Framework/History/akHSTManager.h"
#include "Framework/PacketFile/akPFPacketRegistry.h"
#include "Framework/PacketFile/akPFReadInterface.h"
#include "Framework/PacketFile/akPFRegisterPacketsMsg.h"
#include "Framework/PacketFile/akPFWriteInterface.h"
#include "Framework/Support/akSupportBroadcaster.h"
#include "Framework/Support/akSupportCallInfo.h"

namespace akHST {

const char* const PF_MANAGER = "qolm.ak.hst.manager";
const char* const PF_RELATION = "qolm.ak.hst.relation";

namespace {

// Set back to true by the broadcaster's destruction.
bool s_firstTime = true;

}  // namespace

void initialize()
{
    initializePacketFile();
}

void initializePacketFile()
{
    if (!s_firstTime)
        return;
    // Without a broadcaster the flag stays true, so a later call can still subscribe.
    akSupport::Broadcaster* broadcaster = akSupport::ci().get<akSupport::Broadcaster>();
    if (!broadcaster)
        return;
    s_firstTime = false;
    // Without this, a broadcaster created after the first one is destroyed would get no
    // subscription.
    broadcaster->addFirstTimeFlag(&s_firstTime);
    broadcaster->getSignal<akPF::RegisterPacketsMsg>(0).addCallback(
        new vxRTB::FunctionArgGlobal<akPF::RegisterPacketsMsg&>(&onRegisterPackets));
}

void onRegisterPackets(akPF::RegisterPacketsMsg& msg)
{
    msg.registry()->add<Manager>(PF_MANAGER);
    msg.registry()->add<Relation>(PF_RELATION);
    // The read side also takes the registry, whose signal tells it which objects have been read.
    if (msg.isWriting())
        msg.wi()->addModuleInterface(new WriteInterface(*msg.wi()));
    else
        msg.ri()->addModuleInterface(new ReadInterface(*msg.ri(), *msg.registry()));
}

}  // namespace akHST
