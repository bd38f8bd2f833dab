// vxThread::Pool - the worker pool on POSIX threads.
#pragma once

#include <memory>

#include "Components/Base/Thread/vxThreadCondition.h"
#include "Components/Base/Thread/vxThreadPoolImpl.h"
#include "Components/Base/Utility/vxUtilThreadPool.h"

namespace vxThread {

/// Runs algorithm objects on n threads: the calling thread as thread 0 and
/// workers 1 to n − 1; worker n sits each run out. Workers are made once, with the
/// pool, and a run costs two barrier crossings and no allocation.
///
/// One run at a time: a second caller, or acquire(), waits until the current
/// run is over. While a run lasts the pool is withdrawn from
/// vxUtil::ThreadPool::get(), and loops started inside it run inline.
class Pool : public vxUtil::ThreadPool {
public:
    /// Throws vxUtil::Error for n below 1, or the error of the first worker
    /// that cannot be started.
    explicit Pool(int n);
    ~Pool() override;

    void execute(vxUtil::ThreadedAlg& alg) override;
    void execute(vxUtil::ThreadedChunkAlg& alg) override;

    /// Takes the workers for a caller of its own (the task queue): waits for
    /// the current run, marks the pool busy and withdraws it. The same thread
    /// hands them back with release().
    void acquire();
    void release();

    PoolImpl& getPoolImpl() { return *mImpl; }

private:
    class Run;

    static void runAlg(void* self, int thread, int numThreads);
    static void runChunks(void* self, int thread, int numThreads);
    void beginRun();
    void endRun();
    /// Workers 1 to n − 1 and the calling thread as thread 0 each make one
    /// callback call; returns when all have.
    void runThreads(PoolImpl::Callback callback);

    std::unique_ptr<PoolImpl> mImpl;
    vxUtil::ThreadedAlg* mAlg = nullptr;
    vxUtil::ThreadedChunkAlg* mChunkAlg = nullptr;
    int mNextChunk = -1;
    bool mBusy = false;
    Condition mBusyChanged;  // guards mBusy
};

}  // namespace vxThread
