// akUI::initializeImplicit, the implicit-body module's start-up in the
// application: the skeleton room's six tools and two actions.
#pragma once

namespace akUI {

class ToolInfo;
class ToolSet;

/// Once per broadcaster: fills the tool set when the application
/// broadcasts InitializeToolsMsg.
void initializeImplicit();
/// "ImpMoveSection", "impDrawTool", "impMoveTool", "impRotateTool",
/// "impScaleTool", "impShapeTool", then the actions "createSkeleton" and
/// "clearSkeleton".
void addImplicitTools(ToolSet& toolSet);

// Each a new registry entry, which the tool set takes.
ToolInfo* initImpMoveSectionTool();
ToolInfo* initImpDrawTool();
ToolInfo* initImpMoveTool();
ToolInfo* initImpRotateTool();
ToolInfo* initImpScaleTool();
ToolInfo* initImpShapeTool();

}  // namespace akUI
