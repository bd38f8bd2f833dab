// akRES::ExternalResource, memory taken outside the resource cache.
#pragma once

#include "Components/Base/Root/vxReference.h"

namespace vxKRCache {
class Manager;
}

namespace akRES {

/// While it lives, the cache among the current services (akSupport::ci())
/// counts `size` bytes as taken outside it: its own limit drops by that much
/// and it evicts down to it at once, so making one before a large allocation
/// makes room for it. Without a cache among the services it does nothing.
class ExternalResource : public vx::ReferenceCount {
public:
    explicit ExternalResource(unsigned long size);
    ~ExternalResource() override;
    ExternalResource(const ExternalResource&) = delete;
    ExternalResource& operator=(const ExternalResource&) = delete;

    unsigned long size() const { return mSize; }

private:
    unsigned long mSize;
    // The cache told at construction, told again at destruction.
    vxKRCache::Manager* mCache;
};

}  // namespace akRES
