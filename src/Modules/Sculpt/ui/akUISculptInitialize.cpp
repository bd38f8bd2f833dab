/*
 * Connects the sculpt module to the application's start-up. initializeSculpt hangs two callbacks
 * on a broadcaster, one for the tools message and one for the functions message. When those
 * messages are sent, the callbacks fill the tool set and the function table that the messages
 * carry.
 */
#include "Modules/Sculpt/ui/akUISculptInitialize.h"

#include "Components/Base/RuntimeBinding/vxRTBFunction.h"
#include "Framework/DataModel/defn/akDMDFirstTime.h"
#include "Framework/UI/akUIFunctionTable.h"
#include "Framework/UI/akUIInitializeMessages.h"
#include "Framework/UI/akUIToolSet.h"
#include "Modules/Sculpt/ui/akUISculptExportObjAsync.h"
#include "Modules/Sculpt/ui/akUISculptFunctions.h"
#include "Modules/Sculpt/ui/tools/akUISculptChartUVDisplayTool.h"
#include "Modules/Sculpt/ui/tools/akUISculptRenderTool.h"
#include "Modules/Sculpt/ui/tools/akUISculptTools.h"

namespace akUI {

namespace {

// Kept at file scope so that its value lasts from one call of initializeSculpt to the next.
bool s_sculptFirstTime = true;

// A new sculpt tool needs a line here to join the tool set.
void addSculptTools(InitializeToolsMsg& message)
{
    ToolSet& tools = message.toolSet();
    tools.add(initBulgeBrushTool());
    tools.add(initSculptChartUVDisplayTool());
    tools.add(initColorSamplerTool());
    tools.add(initFlattenBrushTool());
    tools.add(initGrabBrushTool());
    tools.add(initPaintBrushTool());
    tools.add(initPinchBrushTool());
    tools.add(initProjPaintBrushTool());
    tools.add(initSculptBrushTool());
    tools.add(initSculptFillTool());
    tools.add(initSculptRenderTool());
    tools.add(initSculptPushBrushTool());
    tools.add(initSmoothBrushTool());
    tools.add(initWaxBrushTool());
}

// The return and parameter types are deduced from the function pointer, so a changed signature is
// picked up without an edit here. An overloaded function would need a cast to say which one is
// meant.
template <class R, class... P>
void addSculptFunction(FunctionTable& table, const char* name, R (*function)(P...), akSupport::Context::Mode mode)
{
    table.add(Function(akDYD::makeFunction(name, function), mode));
}

void addSculptFunctions(InitializeFunctionsMsg& message)
{
    FunctionTable& table = message.table();
    // The string is the name the function is filed under, separate from the C++ name: renaming one
    // leaves the other as it was.
    addSculptFunction(table, "getSculptColorAtPoint", &getSculptColorAtPoint, akSupport::Context::Const);
    addSculptFunction(table, "isDocumentModified", &isDocumentModified, akSupport::Context::Const);
    addSculptFunction(table, "sculptPaintBrushPreviewID", &sculptPaintBrushPreviewID, akSupport::Context::Const);
    addSculptFunction(table, "sculptExportObjAsync", &sculptExportObjAsync, akSupport::Context::Const);
    addSculptFunction(table, "sculptCheckIfBaked", &sculptCheckIfBaked, akSupport::Context::Const);
    // The revert is the one entry not filed as Const: it changes the document and opens its own
    // Momentary and Const contexts.
    addSculptFunction(table, "sculptRevertToSkeleton", &sculptRevertToSkeleton, akSupport::Context::AppOnly);
}

}  // namespace

void initializeSculpt()
{
    akSupport::Broadcaster* broadcaster = akDMD::firstTimeBroadcaster(s_sculptFirstTime);
    // With no broadcaster nothing is connected and the call has no further effect.
    if (!broadcaster)
        return;
    // The broadcaster outlives every connection it holds, so no client owns them.
    broadcaster->getSignal<InitializeToolsMsg>(0).addCallback(
        new vxRTB::FunctionArgGlobal<InitializeToolsMsg&>(&addSculptTools));
    broadcaster->getSignal<InitializeFunctionsMsg>(0).addCallback(
        new vxRTB::FunctionArgGlobal<InitializeFunctionsMsg&>(&addSculptFunctions));
}

}  // namespace akUI
