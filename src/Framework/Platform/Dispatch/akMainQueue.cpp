/*
 * Passes tasks from other threads to the main thread through a deque guarded by the mutex of a
 * condition. Submitting appends and signals under that mutex; both draining calls pop one task at
 * a time and run it with the mutex released, so a running task can submit more without deadlock.
 * The queue owns a task from its submission until it is popped; from then on executeAndDelete
 * disposes of it.
 */
#include "Framework/Platform/Dispatch/akMainQueue.h"

#include <chrono>
#include <deque>
#include <stdexcept>

#include <sys/syscall.h>
#include <unistd.h>

#include "Components/Base/Thread/vxThreadCondition.h"
#include "Framework/Support/akSupportMainThreadTask.h"

struct akMainQueue::Impl {
    mutable vxThread::Condition arrived;  // its mutex guards tasks
    std::deque<akSupport::MainThreadTask*> tasks;

    // Takes the oldest task, or null when none is queued.
    akSupport::MainThreadTask* take()
    {
        vxThread::MutexOp lock(arrived.getMutex(), true);
        lock.lock();
        if (tasks.empty())
            return nullptr;
        akSupport::MainThreadTask* task = tasks.front();
        tasks.pop_front();
        return task;
    }
};

namespace {

void requireMainThread()
{
    if (!akMainQueue::isMainThread())
        throw std::logic_error("akMainQueue: only the main thread drains the queue");
}

vxUtil::Interval intervalOf(std::chrono::steady_clock::duration d)
{
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(d).count();
    // The zero interval would mean "no limit".
    if (us <= 0)
        return {0, 1};
    // Whole seconds, then the microseconds left over: 2.5 s is 2500000 us and gives {2, 500000}.
    // drainUntil caps its timeout at 1e7 s, so the seconds fit in 32 bits.
    return {static_cast<std::int32_t>(us / 1000000), static_cast<std::int32_t>(us % 1000000)};
}

}  // namespace

akMainQueue::akMainQueue() : mImpl(std::make_unique<Impl>()) {}

akMainQueue::~akMainQueue()
{
    for (akSupport::MainThreadTask* task : mImpl->tasks)
        delete task;
}

akMainQueue& akMainQueue::getMain()
{
    static akMainQueue queue;
    return queue;
}

bool akMainQueue::isMainThread()
{
    // On Linux the main thread's id is the process id.
    return syscall(SYS_gettid) == getpid();
}

void akMainQueue::submit(akSupport::MainThreadTask* task)
{
    if (!task)
        throw std::invalid_argument("akMainQueue: null task");
    vxThread::MutexOp lock(mImpl->arrived.getMutex(), true);
    lock.lock();
    mImpl->tasks.push_back(task);
    mImpl->arrived.signal();
}

int akMainQueue::drain()
{
    requireMainThread();
    // Counted once, before the first task runs, so tasks that submit others cannot keep the loop
    // going: with 3 queued and one more added by the first, 3 run and 1 stays.
    int count = pendingCount();
    int ran = 0;
    for (; ran < count; ++ran) {
        akSupport::MainThreadTask* task = mImpl->take();
        // A task that itself drains the queue leaves fewer than were counted.
        if (!task)
            break;
        task->executeAndDelete();
    }
    return ran;
}

bool akMainQueue::drainUntil(const std::function<bool()>& done, double timeoutSeconds)
{
    requireMainThread();
    // Also keeps NaN and absurd values out of the clock arithmetic.
    if (!(timeoutSeconds > 0))
        timeoutSeconds = 0;
    else if (timeoutSeconds > 1e7)
        timeoutSeconds = 1e7;
    const auto deadline =
        std::chrono::steady_clock::now() +
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(timeoutSeconds));
    while (!done()) {
        if (akSupport::MainThreadTask* task = mImpl->take()) {
            task->executeAndDelete();
            continue;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return false;
        vxThread::MutexOp lock(mImpl->arrived.getMutex(), true);
        lock.lock();
        // Tested again under the mutex: a task submitted since take() found nothing has already
        // signalled, and waiting now would sleep through it. If done() comes to hold without a
        // submit, nothing signals, so that is noticed only once the wait ends.
        if (mImpl->tasks.empty())
            mImpl->arrived.wait(intervalOf(deadline - now));
    }
    return true;
}

int akMainQueue::pendingCount() const
{
    vxThread::MutexOp lock(mImpl->arrived.getMutex(), true);
    lock.lock();
    return static_cast<int>(mImpl->tasks.size());
}
