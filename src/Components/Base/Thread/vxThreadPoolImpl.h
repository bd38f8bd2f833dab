// vxThread::PoolImpl - worker threads that meet their caller at a barrier.
#pragma once

#include <memory>
#include <vector>

#include "Components/Base/Thread/vxThreadBarrier.h"
#include "Components/Base/Thread/vxThreadMutex.h"
#include "Components/Base/Thread/vxThreadThread.h"

namespace vxThread {

/// n workers, indexed 1 to n, that sleep on a barrier of n + 1 parties between
/// runs. A run is one release and one join by a single caller: the workers
/// and the caller cross the barrier once to start and once to end.
class PoolImpl {
public:
    using Callback = void (*)(void* data, int index, int numThreads);

    /// Starts n workers. When one cannot be started, stops and joins those
    /// already running and throws that thread's vxUtil::Error.
    explicit PoolImpl(int n);
    ~PoolImpl();
    PoolImpl(const PoolImpl&) = delete;
    PoolImpl& operator=(const PoolImpl&) = delete;

    int numThreads() const { return mNumStarted; }

    /// Every worker calls callback(data, index, numThreads()).
    void releaseAll(Callback callback, void* data);
    /// The same, but worker numThreads() sits the run out.
    void releaseAllButOne(Callback callback, void* data);
    /// Returns when every released worker has finished its call.
    void join();

private:
    static void workerMain(void* self);
    void release(Callback callback, void* data, bool leaveLastOut);
    void stopWorkers();

    std::vector<std::unique_ptr<Thread>> mThreads;
    Mutex mMutex{true};
    std::unique_ptr<Barrier> mBarrier;
    int mNextIndex = 1;
    int mNumStarted = 0;
    Callback mCallback = nullptr;
    void* mData = nullptr;
    bool mLeaveLastOut = false;
    bool mReleased = false;
    bool mStop = false;
};

}  // namespace vxThread
