// What the accessors of the GPU resource keys share: lock a key's resource
// while it is bound or enabled.
#pragma once

#include "Components/KRCache/vxKRCacheKey.h"

namespace akGR {

/// Holds a key's entry; lock() takes the cache lock and answers the resource,
/// made when needed (when making it throws, the lock is not kept); unlock()
/// releases the lock.
class ResourceAccess {
public:
    explicit ResourceAccess(vxKRCache::Shim* shim) : mShim(shim) {}

protected:
    template <class R>
    R& lock() const
    {
        vxKRCache::Manager& manager = vxKRCache::managerOfKey(mShim.get());
        manager.lockResource(mShim);
        try {
            return *static_cast<R*>(manager.access(mShim.get()));
        } catch (...) {
            // A resource that could not be made stays unlocked, or the
            // cache could never let its entry go.
            manager.unlockResource(mShim);
            throw;
        }
    }
    template <class R>
    R& resource() const
    {
        return *static_cast<R*>(vxKRCache::managerOfKey(mShim.get()).access(mShim.get()));
    }
    void unlock() const { vxKRCache::managerOfKey(mShim.get()).unlockResource(mShim); }
    vxKRCache::KeyData* keyData() const { return mShim->keyData(); }

private:
    vx::Reference<vxKRCache::Shim> mShim;
};

}  // namespace akGR
