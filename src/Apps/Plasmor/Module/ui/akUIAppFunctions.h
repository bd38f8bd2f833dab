// The application module's named functions: the viewport's density, the
// starting skeleton of a new project, framing the scene and the bake's
// time report ("ImpToSculptAsync" is in akUIImpToSculptAsync.h).
#pragma once

namespace akSupport {
class Context;
}

namespace akUI {

class FunctionTable;

/// Files "setViewportPixelsPerInch" (Bare), "initializeWithStartingSkeleton"
/// (Momentary), "ImpToSculptAsync" (InteractionPerform), "lookAt"
/// (Momentary) and "updateSculptConversionTime" (ConstWithRedraw), in that
/// order.
void addAppFunctions(FunctionTable& table);

/// Stores the density in the session property "ak.viewport.pixelsPerInch",
/// by which new documents size their lines, and in the framework's display
/// density, by which it scales its pixel thresholds.
void setViewportPixelsPerInch(akSupport::Context* context, int pixelsPerInch);

/// Replaces the figure (any sculpt mesh first, then the skeleton) by the
/// starting skeleton, and puts the camera and its point of interest back
/// where a new project starts.
void initializeWithStartingSkeleton();

/// Frames the scene along the current view direction, over 0.5 s when
/// animated, at once otherwise; the point of interest moves to the scene's
/// centre at once either way.
void lookAt(bool animate);

/// The bake's time in minutes, reported to the current elements.
void updateSculptConversionTime(double minutes);

}  // namespace akUI
