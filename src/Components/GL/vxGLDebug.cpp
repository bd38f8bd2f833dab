/*
 * One function-local static serves every caller, so its construction is thread-safe.
 */
#include "Components/GL/vxGLDebug.h"

namespace vxGL {

vxOS::DebugChannel& debugChannel()
{
    static vxOS::DebugChannel channel;
    return channel;
}

void debugCheckErrors() {}

}  // namespace vxGL
