// A resource cache over the temporary folder for the image-key and snapshot
// tests, installed as the keys' cache and in the service table.
#pragma once

#include "Components/Base/OS/vxOSTemp.h"
#include "Components/KRCache/vxKRCacheManager.h"
#include "Framework/Support/akSupportCallInfo.h"

namespace restest {

/// Installs its cache for keys (vxKRCache::getKeyResourceManager) and its
/// service table for akSupport::ci() while it lives; tests add services.
class TestCache {
public:
    TestCache()
    {
        sInstalled = &cache;
        vxKRCache::setCacheManagerFunc([] { return sInstalled; });
        services.add(&cache);
        akSupport::setCallInfoFunc([this]() -> akSupport::CallInfo& { return services; });
    }
    ~TestCache()
    {
        akSupport::setCallInfoFunc(nullptr);
        vxKRCache::setCacheManagerFunc(nullptr);
        sInstalled = nullptr;
    }
    TestCache(const TestCache&) = delete;
    TestCache& operator=(const TestCache&) = delete;

    vxKRCache::Manager cache{vxOS::getTempDirectory().fullname()};
    akSupport::CallInfo services;

private:
    static inline vxKRCache::Manager* sInstalled = nullptr;
};

}  // namespace restest
