// vornPanelIcon and vornPanelCaption, the room panels' pictures, drawn in
// code, and their captions.
#pragma once

#include <QPixmap>

class QLabel;
class QWidget;

/// The picture of the panels' file name, drawn at the application's pixel
/// ratio; null for a name it does not know. Tool glyphs are 40 x 40, light
/// on the dark tool bar, their "_Active" forms lit in blue:
///   "Create_Add.png", "Create_Move.png", "Create_Shape.png", "Create_Pose.png", "Create_Size.png",
///   "Sculpt_Add.png", "Sculpt_Push.png", "Sculpt_Smooth.png", "Sculpt_SharpenEdge.png",
///   "Sculpt_Flatten.png", "Sculpt_Grab.png", "Paint_Brush.png", "Paint_AirBrush.png",
///   "Render_Lights.png", "Render_Background.png", "Render_Effects.png", "Render_Orientation.png",
///   "Render_Share.png"
/// and the rest:
///   "Create_Convert.png"          the bake button's plate, 110 x 90
///   "ToolsetSwitcher_Sculpt.png"  the sculpt room's tab, 64 x 64
///   "ToolsetSwitcher_Paint.png"   the paint room's tab, 64 x 64
///   "ToolsetSwitcher_Render.png"  the render room's tab, 64 x 64
///   "ToolButton_Inactive.png", "ToolButton_Active.png"  a toggle's plate, 20 x 56, stretchable by 4 left and right
///   "BrushSymmetry.png", "BrushSymmetryOff.png"         the symmetry glyph, 40 x 40
/// and the strips' cells' plates, 92 x 92, the cell's whole background:
///   "Render_LightRigBackplate.png"                 every light rig's
///   "Render_Orientation_PortraitBorder.png", "Render_Orientation_Portrait.png",
///   "Render_Orientation_LandscapeBorder.png", "Render_Orientation_Landscape.png"  the four frames'
///   "Paint_Properties_TextureImportFromPhotos.png", "Paint_Properties_TextureImportFromCamera.png"
///                                                 the two import sources'
///   "Paint_Properties_TextureBackground.png"      any other cell's
///   "Paint_Properties_TextureNavBackground.png"   an opened folder's
///   "BladeCollection_Highlight.png"               over the selected cell
/// and the small pictures:
///   "Paint_Properties_TextureFolderNamePlate.png" the name plate's pattern, a tile of 8 x 39
///   "Paint_Toolbar_TextureSampleBackdrop.png"     behind the texture sample, 44 x 44
///   "Paint_Toolbar_TextureSampleFrame.png"        around the texture sample, 44 x 44
///   "Paint_Toolbar_ColorFrame.png"                around the colour swatch, 72 x 44
///   "swatchimage64"                               the effects' sample picture, 64 x 64
///   "Render_LightRotationSliderBackplate.png"     the light-rotation slider's stand, 200 x 110
QPixmap vornPanelIcon(const QString& fileName);

/// A caption of the panels: light text of the given pixel size, then the
/// browser's text element 1 where the browser's look is installed.
QLabel* vornPanelCaption(const QString& text, int pixelSize, QWidget* parent);
