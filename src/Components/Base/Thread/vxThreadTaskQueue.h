// vxThread::TaskQueue - the threaded task queue on the workers of a Pool.
#pragma once

#include <memory>

#include "Components/Base/Utility/vxUtilThreadedTaskQueue.h"

namespace vxThread {

class Pool;

/// Keeps at most twice the thread count of tasks in flight (queued for a
/// worker, running, or done and not yet collected); submit() blocks at that
/// limit until half of them have completed. While acquired, the pool's
/// workers serve only the queue and the pool is withdrawn, so loops started
/// inside tasks run inline.
class TaskQueue : public vxUtil::ThreadedTaskQueue {
public:
    /// Serves on `pool`, or on the installed pool when none is given. Throws
    /// vxUtil::Error when there is no vxThread::Pool to serve on.
    explicit TaskQueue(Pool* pool = nullptr);
    /// Releases the workers if still acquired.
    ~TaskQueue() override;

    void acquire() override;
    /// Acquires the workers first when that has not been done.
    void submit(vxUtil::ThreadedTask* task) override;
    void wait() override;
    void release() override;
    int getNumThreads() override;
    void setCancelObject(vxUtil::Progress* progress) override;
    /// False without a cancel object or while any submitted task is not
    /// cancellable; once the cancel object reports cancellation, true until
    /// release(). Cancelled trees drain without running their steps; tasks
    /// already queued for a worker still execute.
    bool cancelled() override;

private:
    class Impl;
    std::unique_ptr<Impl> mImpl;
};

}  // namespace vxThread
