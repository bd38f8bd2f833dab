/*
 * Builds one shared channel on first use, initialised once even when threads race.
 */
#include "Components/Geometry/defn/entity/vxGeomDebugChannel.h"

namespace vxGeom {

vxOS::DebugChannel& debugChannel()
{
    static vxOS::DebugChannel channel;
    return channel;
}

}  // namespace vxGeom
