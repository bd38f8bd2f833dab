/*
 * Reports a byte count to the cache manager on construction and withdraws it on destruction, from
 * that same manager even if the current services have changed since.
 */
#include "Framework/Resources/akRESExternalResource.h"

#include "Components/KRCache/vxKRCacheManager.h"
#include "Framework/Support/akSupportCallInfo.h"

namespace akRES {

ExternalResource::ExternalResource(unsigned long size) : mSize(size), mCache(akSupport::ci().get<vxKRCache::Manager>())
{
    if (mCache)
        mCache->allocatingExternalResource(mSize);
}

ExternalResource::~ExternalResource()
{
    if (mCache)
        mCache->deletedExternalResource(mSize);
}

}  // namespace akRES
