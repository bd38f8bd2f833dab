/*
 * Keeps each channel and the statistics in a function-local static, built on the first call and
 * shared by all later callers.
 */
#include "Components/Render/defn/vxRenDiagnostics.h"

namespace vxRen {

vxOS::DebugChannel& debugChannelCache()
{
    static vxOS::DebugChannel channel;
    return channel;
}

vxOS::DebugChannel& debugChannelDraw()
{
    static vxOS::DebugChannel channel;
    return channel;
}

vxOS::DebugChannel& debugChannelVBO()
{
    static vxOS::DebugChannel channel;
    return channel;
}

Stats& Stats::get()
{
    static Stats stats;
    return stats;
}

}  // namespace vxRen
