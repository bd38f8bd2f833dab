/*
 * Subscribes one global callback to InitializeToolsMsg and, when that message arrives, fills its
 * tool set with six new tool entries and two action functions. Start-up itself adds no tool:
 * initializeImplicit only connects the callback, which later calls addImplicitTools, which in turn
 * takes each entry from one of the init functions. The connection therefore has to exist before
 * the message is broadcast.
 */
#include "Modules/Implicit/ui/tools/akUIImplicitInitialize.h"

#include "Components/Base/RuntimeBinding/vxRTBFunction.h"
#include "Framework/DataModel/defn/akDMDFirstTime.h"
#include "Framework/Support/akSupportBroadcaster.h"
#include "Framework/UI/akUIInitializeMessages.h"
#include "Framework/UI/akUIToolSet.h"
#include "Modules/Implicit/ui/tools/akUIImpDrawTool.h"
#include "Modules/Implicit/ui/tools/akUIImpManipTools.h"
#include "Modules/Implicit/ui/tools/akUIMoveSectionTool.h"
#include "Modules/Implicit/ui/tools/akUISkeletonActions.h"

namespace akUI {

namespace {

bool s_implicitFirstTime = true;

void onInitializeImplicit(InitializeToolsMsg& message)
{
    addImplicitTools(message.toolSet());
}

}  // namespace

void initializeImplicit()
{
    // A null answer means there is nothing to subscribe, so a repeated call does not connect a
    // second callback that would add the tools twice.
    akSupport::Broadcaster* broadcaster = akDMD::firstTimeBroadcaster(s_implicitFirstTime);
    if (!broadcaster)
        return;
    // The broadcaster outlives every connection it holds, so no client owns them.
    broadcaster->getSignal<InitializeToolsMsg>(0).addCallback(
        new vxRTB::FunctionArgGlobal<InitializeToolsMsg&>(&onInitializeImplicit));
}

void addImplicitTools(ToolSet& toolSet)
{
    toolSet.add(initImpMoveSectionTool());
    toolSet.add(initImpDrawTool());
    toolSet.add(initImpMoveTool());
    toolSet.add(initImpRotateTool());
    toolSet.add(initImpScaleTool());
    toolSet.add(initImpShapeTool());
    // The actions need no ToolInfo; a plain function registered under its name is enough.
    toolSet.add("createSkeleton", &createSkeletonAction);
    toolSet.add("clearSkeleton", &clearSkeletonAction);
}

ToolInfo* initImpMoveSectionTool()
{
    return new MoveSectionInfo;
}

ToolInfo* initImpDrawTool()
{
    return new ImpToolInfo<ImpDrawTool>("impDrawTool");
}

ToolInfo* initImpMoveTool()
{
    return new ImpToolInfo<ImpMoveTool>("impMoveTool");
}

ToolInfo* initImpRotateTool()
{
    return new ImpToolInfo<ImpRotateTool>("impRotateTool");
}

ToolInfo* initImpScaleTool()
{
    return new ImpToolInfo<ImpScaleTool>("impScaleTool");
}

ToolInfo* initImpShapeTool()
{
    return new ImpToolInfo<ImpShapeTool>("impShapeTool");
}

}  // namespace akUI
