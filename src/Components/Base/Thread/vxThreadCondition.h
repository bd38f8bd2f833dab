// vxThread::Condition - a condition variable that carries its own mutex.
#pragma once

#include <memory>

#include "Components/Base/Thread/vxThreadMutex.h"
#include "Components/Base/Utility/vxUtilInterval.h"

namespace vxThread {

/// Waiters lock getMutex() around wait(), as with any condition variable.
class Condition {
public:
    /// Throws vxUtil::Error (code 1) when the system cannot create it.
    Condition();
    /// Destroying a condition that a thread still waits on is an internal error.
    ~Condition();
    Condition(const Condition&) = delete;
    Condition& operator=(const Condition&) = delete;

    Mutex& getMutex();

    /// Waits for a signal with the mutex held. The zero interval waits without
    /// limit; any other is a duration from now. False when the time ran out.
    /// Spurious wake-ups happen: waiters re-test their predicate.
    bool wait(vxUtil::Interval interval = {});
    void signal();
    void broadcast();

private:
    struct Record;
    std::unique_ptr<Record> mRecord;
};

}  // namespace vxThread
