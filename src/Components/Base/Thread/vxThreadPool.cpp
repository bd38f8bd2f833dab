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

// Ends the run however the algorithm leaves it, so that a throw from any of
// its steps leaves the pool installed and free for the next run.
class Pool::Run {
public:
    explicit Run(Pool& pool) : mPool(pool) { mPool.beginRun(); }
    ~Run()
    {
        mPool.mAlg = nullptr;
        mPool.mChunkAlg = nullptr;
        mPool.endRun();
    }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

private:
    Pool& mPool;
};

void Pool::execute(vxUtil::ThreadedAlg& alg)
{
    if (isInsideRun()) {
        getSingleThreadedPool()->execute(alg);
        return;
    }
    Run run(*this);
    mAlg = &alg;
    alg.initialize(mImpl->numThreads());
    runThreads(&Pool::runAlg);
    alg.finalize();
}

void Pool::execute(vxUtil::ThreadedChunkAlg& alg)
{
    if (isInsideRun()) {
        getSingleThreadedPool()->execute(alg);
        return;
    }
    Run run(*this);
    mChunkAlg = &alg;
    mNextChunk = -1;
    alg.initialize(mImpl->numThreads());
    runThreads(&Pool::runChunks);
    alg.finalize();
}

void Pool::runThreads(PoolImpl::Callback callback)
{
    mImpl->releaseAllButOne(callback, this);
    try {
        callback(this, 0, mImpl->numThreads());
    } catch (...) {
        // The workers still have to be met at the end barrier.
        mImpl->join();
        throw;
    }
    mImpl->join();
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
