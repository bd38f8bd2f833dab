// What the body benchmarks share: the starting figure in a loose skeleton
// object, and the worker pool the application installs.
#pragma once

#include "Components/Base/Thread/vxThreadPool.h"
#include "Framework/DataModel/defn/akDMDObject.h"
#include "Framework/DataModel/defn/akDMDTypedMod.h"
#include "Modules/Implicit/dataModel/akDMDImplicitInitialize.h"
#include "Modules/Implicit/dataModel/defn/akDMDImpClass.h"
#include "Modules/Implicit/dataModel/defn/akDMDImpTessellation.h"
#include "Modules/Skeleton/dataModel/alg/edit/akDMASkelEdit.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeletonMod.h"
#include "akBenchServices.h"

#include <memory>

namespace akBench {

/// The starting figure in a loose skeleton object, made inside a transaction
/// that stays open for the figure's life. With `suppressBody` the body's own
/// tessellation never runs, so that only what a benchmark computes meshes.
class Figure : public Services {
public:
    explicit Figure(bool suppressBody)
    {
        akDMD::initializeImplicit();
        registerClasses();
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
