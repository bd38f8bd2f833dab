// The GL layer's diagnostics: the channel on which framebuffer, shader and
// extension problems are reported.
#pragma once

#include "Components/Base/OS/vxOSDebugChannel.h"

namespace vxGL {

/// The process-wide "GL" channel, made on first use; silent until enabled.
vxOS::DebugChannel& debugChannel();

/// Does nothing on GL ES, whose errors the engine does not poll.
void debugCheckErrors();

}  // namespace vxGL
