// vxThread::Thread - a POSIX thread that runs a plain function or a signal.
#pragma once

#include <memory>

#include "Components/Base/RuntimeBinding/vxRTBSignal.h"
#include "Components/Base/Utility/vxUtilError.h"

namespace vxThread {

/// A thread object is made, started once and waited for. The first thread
/// object of the process blocks SIGCHLD in the creating thread, so that
/// threads started from it never take that signal.
class Thread {
public:
    /// The thread sends its own signal: connect to getSignal() before start().
    Thread();
    /// The thread calls fn(data).
    Thread(void (*fn)(void*), void* data);
    /// A thread still running unwaited is detached: it finishes on its own.
    virtual ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    /// The entry signal; none for the function form and once start() has run.
    vxRTB::SignalVoid* getSignal();

    /// Hands the entry to a new thread. Fails with code 1 when the system
    /// cannot create it (the entry is then gone) and with code 2 when the
    /// entry was already handed over by an earlier start().
    vxUtil::Error start();
    /// Joins a started thread. Fails with code 2 on a thread not started, and
    /// with code 1 when the join fails; either way it is no longer started.
    vxUtil::Error wait();

private:
    struct State;
    std::unique_ptr<State> mState;
};

}  // namespace vxThread
