// The tool bar's artwork, drawn in code.
#pragma once

#include <QPixmap>

/// The picture of the tool bar's file name, drawn at the application's
/// pixel ratio; null for a name it does not know:
///   "ToolsetSwitcher_Button.png"  a tab's plate, 40 x 110, stretchable by 9 on every side
///   "ToolsViewWedge.png"          the marker under the picked tool, 18 x 10
///   "ToolBar_Background.png"      the bar's dark gradient, 768 x 96
///   "<tab id>_Toolset.png"        the expand button's badge of that room, 90 x 90
QPixmap tabHandlesImage(const QString& fileName);
