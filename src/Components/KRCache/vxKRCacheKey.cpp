/*
 * Turns a missing cache or entry into a vxUtil::Error, with separate messages for an empty key and
 * for one whose entry was removed.
 */
#include "Components/KRCache/vxKRCacheKey.h"

namespace vxKRCache {

Manager& requireKeyResourceManager()
{
    Manager* manager = getKeyResourceManager();
    if (!manager)
        throw vxUtil::Error(1, "no resource cache is installed for keys");
    return *manager;
}

void throwNoManager(const Shim* shim)
{
    if (!shim)
        throw vxUtil::Error(1, "an empty resource cache key has no resource");
    throw vxUtil::Error(1, "the resource cache entry of this key has been removed");
}

}  // namespace vxKRCache
