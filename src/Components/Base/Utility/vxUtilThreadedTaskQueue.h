// vxUtil::ThreadedTaskQueue - the process-wide scheduler of task trees.
#pragma once

#include "Components/Base/Utility/vxUtilThreadedTask.h"

namespace vxUtil {

class Progress;

/// Runs trees of tasks on worker threads: children in parallel, a parent
/// resuming when its children are done. acquire(), submit(), wait() and
/// release() belong to one thread, the scheduling thread, which also runs
/// every preExecute and postExecute.
class ThreadedTaskQueue {
public:
    virtual ~ThreadedTaskQueue();

    /// Takes the workers for the queue.
    virtual void acquire() = 0;
    /// Takes ownership of `task`; may block while the queue is full.
    virtual void submit(ThreadedTask* task) = 0;
    /// Returns when every submitted task tree is done.
    virtual void wait() = 0;
    /// Waits, then hands the workers back.
    virtual void release() = 0;
    virtual int getNumThreads() = 0;
    /// Not owned; asked by cancelled(). release() forgets it.
    virtual void setCancelObject(Progress* progress) = 0;
    virtual bool cancelled() = 0;

    /// Sets the process-wide queue; none uninstalls.
    static void install(ThreadedTaskQueue* queue);
    /// The installed queue, or none.
    static ThreadedTaskQueue* get();
};

}  // namespace vxUtil
