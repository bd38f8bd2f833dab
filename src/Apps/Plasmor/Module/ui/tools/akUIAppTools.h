// The application's own tools: "Debug", "Empty" and "Performance".
#pragma once

namespace akUI {

class ToolInfo;

/// "Debug": the first one made in the process where the document, its
/// transaction manager and the resources are at hand imports the forms
/// folder's project "start.kpf" into the current document; later ones do
/// nothing. Its undoable state holds one data-model state, never set.
ToolInfo* initDebugTool();

/// "Empty": does nothing; made current when no other tool should act.
ToolInfo* initEmptyTool();

/// "Performance": on being made, adds "AK_PERF_NUM_MESHES" spheres (1 when
/// unset) of radius 1 to the document, five to a row along x spaced by a
/// sphere's box diagonal, then rows along y, and prints their counts.
ToolInfo* initPerformanceTool();

}  // namespace akUI
