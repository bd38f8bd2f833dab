#include "Components/KRCache/vxKRCacheShim.h"

#include "Components/KRCache/vxKRCacheKeyData.h"
#include "Components/KRCache/vxKRCacheManager.h"
#include "Components/KRCache/vxKRCacheResource.h"

namespace vxKRCache {

Shim::Shim(Manager* manager, const vx::Reference<KeyData>& data, KeyType type)
    : mManager(manager), mKeyType(type), mKeyData(data)
{
}

Shim::~Shim() = default;

void Shim::unrefLast()
{
    // Removal runs before the last count goes, so the entry is still whole
    // while its dependents and key data are let go.
    if (mRefCount - 1 == mWeakCount && mManager)
        mManager->removeEntry(this);
    if (--mRefCount == 0)
        delete this;
}

}  // namespace vxKRCache
