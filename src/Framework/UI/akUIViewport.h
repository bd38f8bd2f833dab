// akUI::Viewport, the pointer's view as a service.
#pragma once

#include "Components/Base/RuntimeBinding/vxRTBSignal.h"

namespace akUI {

/// Registered in the call information by a platform with a pointer; the
/// cursor manager listens to it from its first change on.
class Viewport {
public:
    /// The cursor choice is to be made again.
    vxRTB::SignalVoid sigCursorChanged;
    /// The pointer left the main window.
    vxRTB::SignalVoid sigLeave;
};

}  // namespace akUI
