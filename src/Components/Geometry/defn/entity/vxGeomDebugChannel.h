// vxGeom::debugChannel, the geometry library's diagnostic output.
#pragma once

#include "Components/Base/OS/vxOSDebugChannel.h"

namespace vxGeom {

/// The channel through which geometry code prints progress and timing lines.
/// Made disabled on the first call; the application hands it out as the
/// "Geometry" debug code, so enabling that code switches the output on.
vxOS::DebugChannel& debugChannel();

}  // namespace vxGeom
