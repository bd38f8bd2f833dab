/*
 * Hooks the skeleton manipulators' Lua image file into resource reading: initializeSkeleton only
 * registers a callback, and the parse happens later, when ReadResourceFilesMsg is sent.
 */
#include "Framework/Manipulators/skeleton/akMNPSkeletonInitialize.h"

#include "Components/Base/RuntimeBinding/vxRTBFunction.h"
#include "Framework/DataModel/defn/akDMDFirstTime.h"
#include "Framework/Resources/akRESLoader.h"
#include "Framework/Resources/akRESReadResourceFilesMsg.h"
#include "Framework/Support/akSupportBroadcaster.h"

namespace akMNP {

namespace {

bool s_skeletonManipsFirstTime = true;

void onReadSkeletonManipResources(akRES::ReadResourceFilesMsg& msg)
{
    msg.loader()->parseLuaFile(msg.loader()->getManipulatorImageResourcePath().file(L"SkelManipulators.lua"));
}

}  // namespace

void initializeSkeleton()
{
    // A null broadcaster ends the call before a callback is added, so repeated calls do not stack
    // up parses.
    akSupport::Broadcaster* broadcaster = akDMD::firstTimeBroadcaster(s_skeletonManipsFirstTime);
    if (!broadcaster)
        return;
    broadcaster->getSignal<akRES::ReadResourceFilesMsg>(0).addCallback(
        new vxRTB::FunctionArgGlobal<akRES::ReadResourceFilesMsg&>(&onReadSkeletonManipResources));
}

}  // namespace akMNP
