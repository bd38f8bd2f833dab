// What the body benchmarks share: the document services a skeleton needs,
// the starting figure in a loose skeleton object, and the worker pool the
// application installs.
#pragma once

#include "Components/Base/OS/vxOSTemp.h"
#include "Components/Base/Thread/vxThreadPool.h"
#include "Components/KRCache/vxKRCacheManager.h"
#include "Framework/DataModel/defn/akDMDClassRegistry.h"
#include "Framework/DataModel/defn/akDMDObject.h"
#include "Framework/DataModel/defn/akDMDTxnManager.h"
#include "Framework/DataModel/defn/akDMDTypedMod.h"
#include "Framework/History/akHSTTxnManager.h"
#include "Framework/Support/akSupportBroadcaster.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Transaction/akTXNManager.h"
#include "Modules/Implicit/dataModel/akDMDImplicitInitialize.h"
#include "Modules/Implicit/dataModel/defn/akDMDImpClass.h"
#include "Modules/Implicit/dataModel/defn/akDMDImpTessellation.h"
#include "Modules/Skeleton/dataModel/alg/edit/akDMASkelEdit.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeletonMod.h"

#include <sched.h>

#include <memory>

namespace akBench {

/// Installs for its lifetime the services a skeleton needs: the KR cache,
/// the transaction manager and its two handles, the broadcaster and the class
/// registry, published in the call information; the implicit module's
/// classes are registered.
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
        akDMD::initializeImplicit();
        akDMD::RegisterClassesMsg registration(classes);
        broadcaster.broadcast(registration);
    }
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;
    ~Services()
    {
        akSupport::setCallInfoFunc({});
        vxKRCache::setCacheManagerFunc(nullptr);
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

/// The starting figure in a loose skeleton object, made inside a transaction
/// that stays open for the figure's life. With `suppressBody` the body's own
/// tessellation never runs, so that only what a benchmark computes meshes.
class Figure : public Services {
public:
    explicit Figure(bool suppressBody)
    {
        txn.startTransaction();
        skeleton = akDMD::createImpSkeleton();
        if (suppressBody) {
            auto* tessellation = skeleton->owner()->findAttribute<akDMD::ImpTessellation>();
            akDMD::TypedMod<akDMD::ImpTessellation> quiet(tessellation);
            tessellation->setSupress(true);
            quiet.send();
        }
        akDMD::SkeletonMod mod(skeleton, true);
        akDMA::skelCreateBlank(skeleton);
        mod.send();
    }
    ~Figure()
    {
        skeleton->owner()->destroy();
        txn.commitTransaction();
    }

    akDMD::Skeleton* skeleton = nullptr;
};

inline int usableProcessors()
{
    cpu_set_t set;
    return sched_getaffinity(0, sizeof(set), &set) == 0 ? CPU_COUNT(&set) : 1;
}

/// Installs a pool of `threads` workers for its lifetime; none for one.
class Workers {
public:
    explicit Workers(int threads)
    {
        if (threads > 1) {
            mPool = std::make_unique<vxThread::Pool>(threads);
            vxUtil::ThreadPool::install(mPool.get());
        }
    }
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;
    ~Workers()
    {
        if (mPool)
            vxUtil::ThreadPool::install(nullptr);
    }

private:
    std::unique_ptr<vxThread::Pool> mPool;
};

}  // namespace akBench
