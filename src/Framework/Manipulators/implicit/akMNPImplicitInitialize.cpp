/*
 * Registers a callback for akRES::ReadResourceFilesMsg on the broadcaster that
 * akDMD::firstTimeBroadcaster returns for this module's flag, and does nothing when it returns
 * null.
 */
#include "Framework/Manipulators/implicit/akMNPImplicitInitialize.h"

#include "Components/Base/RuntimeBinding/vxRTBFunction.h"
#include "Framework/DataModel/defn/akDMDFirstTime.h"
#include "Framework/Resources/akRESReadResourceFilesMsg.h"
#include "Framework/Support/akSupportBroadcaster.h"

namespace akMNP {

namespace {

bool s_implicitManipsFirstTime = true;

// Reads nothing from the message, so its arrival changes no state here.
void onReadImplicitManipResources(akRES::ReadResourceFilesMsg&) {}

}  // namespace

void initializeImplicit()
{
    akSupport::Broadcaster* broadcaster = akDMD::firstTimeBroadcaster(s_implicitManipsFirstTime);
    if (!broadcaster)
        return;
    broadcaster->getSignal<akRES::ReadResourceFilesMsg>(0).addCallback(
        new vxRTB::FunctionArgGlobal<akRES::ReadResourceFilesMsg&>(&onReadImplicitManipResources));
}

}  // namespace akMNP
