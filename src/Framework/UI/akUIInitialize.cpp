/*
 * Connects the framework's scripting functions to the InitializeFunctionsMsg broadcast, then
 * starts the host and core functions. It has to run before the application sends that message,
 * since the table is filled only by callbacks connected by then.
 */
#include "Framework/UI/akUIInitialize.h"

#include "Components/Base/RuntimeBinding/vxRTBFunction.h"
#include "Framework/DataModel/defn/akDMDFirstTime.h"
#include "Framework/UI/akUICoreFunctions.h"
#include "Framework/UI/akUIHostFunctions.h"
#include "Framework/UI/akUIRunScript.h"
#include "Framework/UI/akUIInitializeMessages.h"

namespace akUI {

namespace {

bool s_firstTime = true;

void addFrameworkFunctions(InitializeFunctionsMsg& message)
{
    addScriptFunctions(message.table());
}

}  // namespace

void initializeFramework()
{
    akSupport::Broadcaster* broadcaster = akDMD::firstTimeBroadcaster(s_firstTime);
    if (!broadcaster)
        return;
    // The broadcaster outlives every connection it holds, so no client owns them.
    broadcaster->getSignal<InitializeFunctionsMsg>(0).addCallback(
        new vxRTB::FunctionArgGlobal<InitializeFunctionsMsg&>(&addFrameworkFunctions));
    // initializeTools keeps a first-time flag of its own, so having been called separately before
    // does no harm.
    initializeTools();
    initializeAPI();
}

}  // namespace akUI
