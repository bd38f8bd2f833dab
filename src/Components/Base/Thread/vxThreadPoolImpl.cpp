/*
 * Runs a callback on a fixed set of workers that loop between two crossings of a shared barrier.
 * release() stores the callback and its data before the opening crossing and join() makes the
 * closing one, so the workers read those fields without a lock. Stopping uses the opening crossing
 * too, with mStop set beforehand.
 */
#include "Components/Base/Thread/vxThreadPoolImpl.h"

#include <cassert>

#include "Components/Base/Utility/vxUtilThreadPool.h"

namespace vxThread {

PoolImpl::PoolImpl(int n)
{
    vxUtil::Error failure;
    MutexOp op(mMutex, true);
    // Workers take their index under the mutex, so none reaches the barrier
    // before it exists.
    op.lock();
    for (int i = 0; i < n; ++i) {
        auto thread = std::make_unique<Thread>(&PoolImpl::workerMain, this);
        failure = thread->start();
        if (failure.code() != 0)
            break;
        mThreads.push_back(std::move(thread));
    }
    mNumStarted = static_cast<int>(mThreads.size());
    mBarrier = std::make_unique<Barrier>(mNumStarted + 1);
    // Workers need this mutex to take their index, so stopWorkers() would wait for them forever if
    // it were still held.
    op.unlock();
    if (failure.code() != 0) {
        stopWorkers();
        throw failure;
    }
}

PoolImpl::~PoolImpl()
{
    stopWorkers();
}

void PoolImpl::stopWorkers()
{
    mStop = true;
    mLeaveLastOut = false;
    mBarrier->wait();
    for (auto& thread : mThreads)
        thread->wait();
    mThreads.clear();
}

void PoolImpl::workerMain(void* self)
{
    PoolImpl& pool = *static_cast<PoolImpl*>(self);
    pool.mMutex.lock();
    int index = pool.mNextIndex++;
    pool.mMutex.unlock();
    vxUtil::ThreadPool::setInsideRun(true);
    for (;;) {
        pool.mBarrier->wait();
        if (pool.mStop)
            return;
        // With four workers, 1 to 3 run beside the caller as thread 0; worker 4 skips the call but
        // still crosses the barrier twice, as its five parties require.
        if (!(pool.mLeaveLastOut && index == pool.mNumStarted))
            pool.mCallback(pool.mData, index, pool.mNumStarted);
        pool.mBarrier->wait();
    }
}

void PoolImpl::release(Callback callback, void* data, bool leaveLastOut)
{
    assert(!mReleased);
    mCallback = callback;
    mData = data;
    mLeaveLastOut = leaveLastOut;
    mReleased = true;
    mBarrier->wait();
}

void PoolImpl::releaseAll(Callback callback, void* data)
{
    release(callback, data, false);
}

void PoolImpl::releaseAllButOne(Callback callback, void* data)
{
    release(callback, data, true);
}

void PoolImpl::join()
{
    mReleased = false;
    mBarrier->wait();
}

}  // namespace vxThread
