// uiToolGlyph, the pictures of the rooms' tools, drawn in code where both
// their buttons and their help topics show them.
#pragma once

class QPainter;
class QPointF;
class QString;

/// Draws the tool's glyph with the painter's pen and brush in a 40 x 40
/// box: "Create_Add", "Create_Move", "Create_Shape", "Create_Pose",
/// "Create_Size", "Skeleton", "LookAt", "Sculpt_Add", "Sculpt_Push", "Sculpt_Smooth",
/// "Sculpt_SharpenEdge", "Sculpt_Flatten", "Sculpt_Grab", "BrushSymmetry",
/// "Paint_Brush", "Paint_AirBrush", "Render_Lights", "Render_Background",
/// "Render_Effects", "Render_Orientation", "Render_Share". False, drawing
/// nothing, for any other name.
bool uiDrawToolGlyph(QPainter& painter, const QString& name);

/// Whether uiDrawToolGlyph knows the name.
bool uiHasToolGlyph(const QString& name);

/// An open arrow head at `tip`, pointing away from `back`, in the painter's pen.
void uiPictureArrowHead(QPainter& painter, QPointF tip, QPointF back);
