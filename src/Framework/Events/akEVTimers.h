// akEV::Timers, the engine's time-driven calls: interval timers and idle
// functions, on a timer service that the platform implements.
#pragma once

#include <memory>

#include "Components/Base/Root/vxSTL/vxMap.h"
#include "Components/Base/RuntimeBinding/vxRTBSignal.h"

namespace vxOS {
class Clock;
}

namespace akEV {

/// A repeating timer of the platform; deleting it stops it. Main thread.
class Timer {
public:
    explicit Timer(double interval) : mInterval(interval) {}
    virtual ~Timer() = default;
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    /// Seconds between two firings.
    double getInterval() const { return mInterval; }

    /// Sent by the platform, inside an Undecided context, each time the
    /// interval elapses. A handler may delete the timer.
    vxRTB::SignalArg<Timer*> sigFired;

private:
    double mInterval;
};

/// A signal fired on every idle pass, as often as the platform can call,
/// for as long as the function exists. Owned by whoever asked for it;
/// deleting it unregisters it, also from inside its own handler.
class IdleFunction {
public:
    IdleFunction() = default;
    /// Sends sigDestroy with the function itself.
    ~IdleFunction();
    IdleFunction(const IdleFunction&) = delete;
    IdleFunction& operator=(const IdleFunction&) = delete;

    vxRTB::SignalArg<IdleFunction*> sigDestroy;
    vxRTB::SignalArg<IdleFunction*> sigIdle;
};

/// The timer service, registered in the application's call information. The
/// platform derives from it: it makes the real timers and runs the idle
/// timer of interval 0 exactly while an idle function exists, calling
/// onIdleTimeoutExecute inside a Transient context on every tick.
///
/// The idle table's entries, one per idle function:
///   active         takes part in idle passes; off for a function made
///                  during a pass until that pass ends;
///   removePending  destroyed during its own call; erased when the pass ends;
///   inCall         its sigIdle is being sent.
/// Main thread only.
class Timers {
public:
    struct IdleFuncInfo {
        bool active = false;
        bool removePending = false;
        bool inCall = false;
    };

    /// `clock` is the time the engine's stopwatches read alongside these
    /// timers: the platform's is the monotonic clock, a virtual-time host
    /// supplies its own. It must outlive the service.
    explicit Timers(const vxOS::Clock& clock);
    virtual ~Timers();
    Timers(const Timers&) = delete;
    Timers& operator=(const Timers&) = delete;

    /// The service registered in the current call information; throws
    /// std::logic_error, naming `user`, when there is none.
    static Timers& current(const char* user);

    /// A new repeating timer of `interval` seconds, already running.
    std::unique_ptr<Timer> create(double interval);
    /// A new idle function, active from the next pass when made during one.
    std::unique_ptr<IdleFunction> createIdleFunction();
    /// One idle pass: the platform calls it on every tick of its idle timer.
    void onIdleTimeoutExecute();

    const vxOS::Clock& clock() const { return *mClock; }

protected:
    virtual std::unique_ptr<Timer> onCreateTimer(double interval) = 0;
    /// An idle function was registered: start the idle timer unless it runs.
    virtual void onCreateIdleFunction() = 0;
    /// The last idle function was erased: stop the idle timer.
    virtual void onEraseIdleFunction() = 0;

private:
    void onIdleFuncDestroying(IdleFunction* function);

    vxRTB::SignalClient mSignalClient;  // the connections to the functions' sigDestroy
    // Keyed by address, walked in ascending order.
    vx::map<IdleFunction*, IdleFuncInfo> mIdleTable;
    bool mExecuting = false;
    const vxOS::Clock* mClock;
};

}  // namespace akEV
