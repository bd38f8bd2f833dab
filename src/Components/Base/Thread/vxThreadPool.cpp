#include "Components/Base/Thread/vxThreadPool.h"

#include "Components/Base/Thread/vxThreadAtomic.h"

namespace vxThread {

Pool::Pool(int n) : ThreadPool(n)
{
    if (n < 1)
        throw vxUtil::Error(1, "a worker pool needs at least one thread, not %d", n);
    mImpl = std::make_unique<PoolImpl>(n);
}

Pool::~Pool() = default;

// Two loops must never share the barrier: one installed by another thread in
// the middle of a run, for instance, waits here for that run to end.
void Pool::beginRun()
{
    MutexOp op(mBusyChanged.getMutex(), true);
    op.lock();
    while (mBusy)
        mBusyChanged.wait();
    mBusy = true;
    op.unlock();
    withdraw();
    setInsideRun(true);
}

void Pool::endRun()
{
    setInsideRun(false);
    restore();
    MutexOp op(mBusyChanged.getMutex(), true);
    op.lock();
    mBusy = false;
    mBusyChanged.signal();
}

void Pool::execute(vxUtil::ThreadedAlg& alg)
{
    if (isInsideRun()) {
        getSingleThreadedPool()->execute(alg);
        return;
    }
    beginRun();
    mAlg = &alg;
    int n = mImpl->numThreads();
    alg.initialize(n);
    mImpl->releaseAllButOne(&Pool::runAlg, this);
    try {
        alg.threadFunc(0, n);
    } catch (...) {
        // The workers still have to be met at the end barrier.
        mImpl->join();
        mAlg = nullptr;
        endRun();
        throw;
    }
    mImpl->join();
    mAlg = nullptr;
    alg.finalize();
    endRun();
}

void Pool::execute(vxUtil::ThreadedChunkAlg& alg)
{
    if (isInsideRun()) {
        getSingleThreadedPool()->execute(alg);
        return;
    }
    beginRun();
    mChunkAlg = &alg;
    mNextChunk = -1;
    int n = mImpl->numThreads();
    alg.initialize(n);
    mImpl->releaseAllButOne(&Pool::runChunks, this);
    try {
        runChunks(this, 0, n);
    } catch (...) {
        mImpl->join();
        mChunkAlg = nullptr;
        endRun();
        throw;
    }
    mImpl->join();
    mChunkAlg = nullptr;
    alg.finalize();
    endRun();
}

void Pool::runAlg(void* self, int thread, int numThreads)
{
    static_cast<Pool*>(self)->mAlg->threadFunc(thread, numThreads);
}

void Pool::runChunks(void* self, int thread, int numThreads)
{
    Pool& pool = *static_cast<Pool*>(self);
    vxUtil::ThreadedChunkAlg& alg = *pool.mChunkAlg;
    int count = alg.getNumChunks();
    for (int chunk = atomicIncrement(pool.mNextChunk); chunk < count; chunk = atomicIncrement(pool.mNextChunk))
        alg.threadFunc(chunk, thread, numThreads);
}

void Pool::acquire()
{
    beginRun();
}

void Pool::release()
{
    endRun();
}

}  // namespace vxThread
