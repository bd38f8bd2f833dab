// akMainQueue, the main thread's queue of posted work.
#pragma once

#include <functional>
#include <memory>

namespace akSupport {
class MainThreadTask;
}

/// Any thread submits tasks; only the main thread (the one that runs main())
/// drains them, in submission order. It stands where the tablet had its main
/// dispatch queue: background work posts its completion here, and the
/// application's context controller submits through getMain().
class akMainQueue {
public:
    akMainQueue();
    /// Deletes the tasks that never ran.
    ~akMainQueue();
    akMainQueue(const akMainQueue&) = delete;
    akMainQueue& operator=(const akMainQueue&) = delete;

    /// The process's queue.
    static akMainQueue& getMain();

    /// Any thread. Takes ownership of `task`; throws std::invalid_argument
    /// for null.
    void submit(akSupport::MainThreadTask* task);

    /// Main thread: runs the tasks submitted before the call, in order, and
    /// answers how many ran. Tasks they submit wait for the next drain. A
    /// task that throws is deleted and its exception propagates; the rest
    /// stay queued. Throws std::logic_error off the main thread.
    int drain();

    /// Main thread: runs tasks as they arrive until `done()` holds, checking
    /// it before each task, and at most for `timeoutSeconds`. Answers
    /// whether `done()` held at the end.
    bool drainUntil(const std::function<bool()>& done, double timeoutSeconds);

    /// Tasks waiting to run.
    int pendingCount() const;

    /// True on the thread that runs main().
    static bool isMainThread();

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};
