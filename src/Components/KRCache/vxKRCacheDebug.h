// vxKRCache::debugChannel, where the resource cache reports.
#pragma once

#include "Components/Base/OS/vxOSDebugChannel.h"

namespace vxKRCache {

/// The cache's channel, made on first use and switched on and off together
/// with the "Resources" debug code.
vxOS::DebugChannel& debugChannel();

/// Sizes in the cache's messages are megabytes.
inline double megabytes(unsigned long bytes)
{
    return static_cast<double>(bytes) / 1048576.0;
}

}  // namespace vxKRCache
