/*
 * Hooks the application module into three start-up messages of the framework. Each initializer
 * asks for a broadcaster, adds its callbacks and returns. The functions in the anonymous namespace
 * do their work later, when a message is sent, and hand their results back through the message
 * itself, so the initializers have to run before the broadcasts they are meant to answer.
 */
#include "Apps/Plasmor/Module/ui/akUIAppModule.h"

#include "Apps/Plasmor/Module/ui/akUIAppFunctions.h"
#include "Apps/Plasmor/Module/ui/akUIPlasmorElements.h"
#include "Apps/Plasmor/Module/ui/tools/akUIAppTools.h"
#include "Components/Base/RuntimeBinding/vxRTBFunction.h"
#include "Framework/DataModel/defn/akDMDFirstTime.h"
#include "Framework/DataModel/gui/akDMGModelingPlanes.h"
#include "Framework/Support/akSupportBroadcaster.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/UI/akUICameraEventClient.h"
#include "Framework/UI/akUIInitializeMessages.h"
#include "Framework/UI/akUIToolSet.h"

namespace akUI {

namespace {

// One flag for each initializer, so that running one does not count as having run the other.
bool s_appUIFirstTime = true;
bool s_appToolsFirstTime = true;

void fileAppFunctions(InitializeFunctionsMsg& message)
{
    addAppFunctions(message.table());
}

void answerElements(InitializeElementsMsg& message)
{
    // The camera client and the modelling planes are looked up when the message arrives, so they
    // belong to the call in progress then, not to start-up.
    akSupport::CallInfo& info = akSupport::ci();
    message.set(createElements(message.document(), info.get<CameraEventClient>(), info.get<akDMG::ModelingPlanes>()));
}

void addAppTools(InitializeToolsMsg& message)
{
    message.toolSet().add(initDebugTool());
    message.toolSet().add(initEmptyTool());
    message.toolSet().add(initPerformanceTool());
}

}  // namespace

void initializeAppUI()
{
    akSupport::Broadcaster* broadcaster = akDMD::firstTimeBroadcaster(s_appUIFirstTime);
    if (!broadcaster)
        return;
    // The broadcaster outlives every connection it holds, so no client owns them.
    broadcaster->getSignal<InitializeFunctionsMsg>(0).addCallback(
        new vxRTB::FunctionArgGlobal<InitializeFunctionsMsg&>(&fileAppFunctions));
    broadcaster->getSignal<InitializeElementsMsg>(0).addCallback(
        new vxRTB::FunctionArgGlobal<InitializeElementsMsg&>(&answerElements));
}

void initializeAppTools()
{
    akSupport::Broadcaster* broadcaster = akDMD::firstTimeBroadcaster(s_appToolsFirstTime);
    if (!broadcaster)
        return;
    broadcaster->getSignal<InitializeToolsMsg>(0).addCallback(
        new vxRTB::FunctionArgGlobal<InitializeToolsMsg&>(&addAppTools));
}

}  // namespace akUI
