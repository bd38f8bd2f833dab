// The document services the benchmarks install for their lifetime: the KR
// cache, the transaction manager and its two handles, the broadcaster and the
// class registry, published in the call information.
#pragma once

#include "Components/Base/OS/vxOSTemp.h"
#include "Components/KRCache/vxKRCacheManager.h"
#include "Framework/DataModel/defn/akDMDClassRegistry.h"
#include "Framework/DataModel/defn/akDMDTxnManager.h"
#include "Framework/History/akHSTTxnManager.h"
#include "Framework/Support/akSupportBroadcaster.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Transaction/akTXNManager.h"

namespace akBench {

/// The manager of bake results that belong to no document: it records
/// nothing, so a result is deleted as soon as it is dropped.
inline akTXN::Manager& resultManager()
{
    static akTXN::Manager* manager = [] {
        auto* m = new akTXN::Manager;
        m->enable(false);
        return m;
    }();
    return *manager;
}

/// A subclass adds its own services to the table and subscribes its modules,
/// then calls registerClasses().
class Services {
public:
    Services() : dmdHandle(txn), hstHandle(txn)
    {
        sCache = &cache;
        vxKRCache::setCacheManagerFunc([] { return sCache; });
        table.add(&cache);
        table.add(&dmdHandle);
        table.add(&hstHandle);
        table.add(&broadcaster);
        table.add(&classes);
        akSupport::setCallInfoFunc([this]() -> akSupport::CallInfo& { return table; });
    }
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;
    ~Services()
    {
        akSupport::setCallInfoFunc({});
        vxKRCache::setCacheManagerFunc(nullptr);
    }

    void registerClasses()
    {
        akDMD::RegisterClassesMsg registration(classes);
        broadcaster.broadcast(registration);
    }

    static inline vxKRCache::Manager* sCache = nullptr;
    vxKRCache::Manager cache{vxOS::getTempDirectory().fullname()};
    akTXN::Manager txn;
    akDMD::TxnManager dmdHandle;
    akHST::TxnManager hstHandle;
    akSupport::Broadcaster broadcaster;
    akDMD::ClassRegistry classes;
    akSupport::CallInfo table;
};

}  // namespace akBench
