// vxThread::ThreadChecker, which thread may use an object that takes no locks.
#pragma once

#ifndef NDEBUG
#include <atomic>
#include <thread>
#endif

namespace vxThread {

/// Names the one thread that may use an unsynchronised object: the thread
/// that made it, or, after detach(), the next thread that asks. The owner
/// asserts it at its entry points:
///     assert(mThread.isOwner() && "akTXN::Manager: main thread only");
/// Only builds with assertions keep the thread; with NDEBUG the checker is
/// empty and every thread is the owner, so a member declared
/// [[no_unique_address]] costs nothing.
class ThreadChecker {
public:
#ifndef NDEBUG
    ThreadChecker() : mOwner(std::this_thread::get_id()) {}
    ThreadChecker(const ThreadChecker&) = delete;
    ThreadChecker& operator=(const ThreadChecker&) = delete;

    /// True on the owning thread; a detached checker becomes the caller's.
    bool isOwner() const
    {
        const std::thread::id self = std::this_thread::get_id();
        std::thread::id owner;
        return mOwner.compare_exchange_strong(owner, self) || owner == self;
    }
    /// The owner lets go: the next thread to ask owns the object. Whatever
    /// hands the object over (a join, a queue) orders the two threads' uses.
    void detach()
    {
        mOwner.store(std::thread::id());
    }

private:
    mutable std::atomic<std::thread::id> mOwner;
#else
    bool isOwner() const
    {
        return true;
    }
    void detach() {}
#endif
};

}  // namespace vxThread
