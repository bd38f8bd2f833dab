// vxUtil::ThreadedTask - a node of a task tree run by a ThreadedTaskQueue.
#pragma once

#include <cstdint>

namespace vxUtil {

/// A task may spawn children before and after its own execution: the queue
/// calls preExecute(0), preExecute(1), ... until it returns none, runs those
/// children, then execute() on a worker, then postExecute(0), ... in the same
/// way. The queue owns every task handed to it and deletes it when done.
class ThreadedTask {
public:
    /// A no-execute task has no work of its own: it is never handed to a
    /// worker. A task that is not cancellable keeps its queue from reporting
    /// cancellation.
    explicit ThreadedTask(bool noExecute = false, bool cancellable = true)
        : mNoExecute(noExecute), mNotCancellable(!cancellable)
    {
    }
    virtual ~ThreadedTask();

    /// One new child per step, made with new; none ends the steps.
    virtual ThreadedTask* preExecute(int step);
    /// The task's work, on a worker; `thread` runs from 0 to the queue's
    /// thread count − 1.
    virtual void execute(int thread);
    virtual ThreadedTask* postExecute(int step);

    bool getNoExecute() const { return mNoExecute != 0; }
    bool isCancellable() const { return mNotCancellable == 0; }

private:
    std::uint8_t mNoExecute;
    std::uint8_t mNotCancellable;
};

}  // namespace vxUtil
