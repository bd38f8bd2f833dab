// The tablet host's named functions (life cycle, memory, orientation,
// drawing, form paths and the turntable camera), akUI::initializeTools,
// which files them, and the tools' tap-to-select manipulator.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/String/vxStringIString.h"

namespace akMNP {
class SelectionManip;
}
namespace akSupport {
class Context;
}

namespace akUI {

class FunctionTable;

/// Once per broadcaster: adds no tools, and files the host functions when
/// the application broadcasts InitializeFunctionsMsg.
void initializeTools();
/// The twelve host functions, each by its own name and in its mode.
void addHostFunctions(FunctionTable& table);
/// A new tap-to-select manipulator of the current document.
vx::Reference<akMNP::SelectionManip> createSelectionManip();

// Bare: the application is the controller of the call's context.
/// Cancels every running background operation and waits for it.
void cancelAsyncTasks(akSupport::Context* context);
/// Clears the caches unless a background operation may be using them, and
/// stops the current document drawing.
void becomeBackgroundProcess(akSupport::Context* context);
void becomeForegroundProcess(akSupport::Context* context);
void handleMemoryWarning(akSupport::Context* context);

// Const: the services are those of the current document; without one they
// do nothing.
/// The platform's orientations 1 to 4 as the HUD's 0, 1, 3, 2; others as 0.
void setInterfaceOrientation(int orientation);
void enableDrawing(bool enabled);
/// The named file in the resource loader's forms folder.
vxString::IString qualifyFormResourcePath(const vxString::IString& name);
/// Keeps a copy of the document camera, replacing the previous one.
void pushTurntableCamera();
/// The kept camera turned about world Z by `angle` radians (absolute, not
/// added to the previous angle).
void setTurntableAngle(double angle);
/// Back to the kept camera; a default camera when none was kept.
void popTurntableCamera();
void setCameraTurntable(bool on);
void setCameraRPM(double rpm);

}  // namespace akUI
