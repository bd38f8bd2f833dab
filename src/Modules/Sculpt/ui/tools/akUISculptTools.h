// The sculpt stage's tool infos, one function per tool name, each returning a
// new info for the application's tool set (akUI::ToolSet::add takes it).
#pragma once

namespace akUI {

class ToolInfo;

// Geometry brushes ("SculptBrush", "SculptPushBrush", "BulgeBrush",
// "SmoothBrush", "PinchBrush", "GrabBrush", "FlattenBrush", "WaxBrush").
ToolInfo* initSculptBrushTool();
ToolInfo* initSculptPushBrushTool();
ToolInfo* initBulgeBrushTool();
ToolInfo* initSmoothBrushTool();
ToolInfo* initPinchBrushTool();
ToolInfo* initGrabBrushTool();
ToolInfo* initFlattenBrushTool();
ToolInfo* initWaxBrushTool();

// Painting: "PaintBrush", "ProjPaintBrush", "ColorSampler", "SculptFill".
ToolInfo* initPaintBrushTool();
ToolInfo* initProjPaintBrushTool();
ToolInfo* initColorSamplerTool();
ToolInfo* initSculptFillTool();

}  // namespace akUI
