// akEV::VirtualTimers, the timer service of hosts that run in virtual time.
#pragma once

#include <cstdint>

#include "Components/Base/OS/vxOSClock.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Framework/Events/akEVTimers.h"

namespace akSupport {
class ContextController;
}

namespace akEV {

/// A timer service whose clock moves only when told to, for headless hosts
/// and tests: every timing rule of the engine then holds exactly and without
/// sleeping. Time is kept in whole nanoseconds, so that ticks of 0.05 s add
/// up to exactly 0.2 s. With a controller it opens the contexts the platform
/// opens: Undecided around each timer tick, Transient around each idle pass.
/// Main thread only.
class VirtualTimers : public Timers {
public:
    explicit VirtualTimers(akSupport::ContextController* controller = nullptr);
    ~VirtualTimers() override;

    /// The controller the contexts open on; a host makes its timers before
    /// the application that becomes their controller.
    void setController(akSupport::ContextController* controller) { mController = controller; }

    /// Seconds since the service was made.
    double now() const;
    /// Moves the clock on by `seconds`, firing every timer tick that falls
    /// within, in time order (equal times in creation order), with the clock
    /// set to the tick's time. A timer created by a handler starts counting
    /// from that tick. Idle passes do not run.
    void advance(double seconds);
    /// One idle pass, when the idle timer runs; answers whether it ran.
    bool runIdlePass();

    bool idleTimerRunning() const { return mIdleTimerRunning; }
    /// Timers made and not yet deleted.
    int numTimers() const { return mTimers.size(); }

protected:
    /// `interval` must be positive.
    std::unique_ptr<Timer> onCreateTimer(double interval) override;
    void onCreateIdleFunction() override;
    void onEraseIdleFunction() override;

private:
    class VirtualTimer;
    class VirtualClock : public vxOS::Clock {
    public:
        timespec now() const override;
        std::int64_t nanoseconds = 0;
    };

    void fire(VirtualTimer& timer);

    VirtualClock mClock;
    akSupport::ContextController* mController;
    vx::vector<VirtualTimer*> mTimers;  // in creation order
    bool mIdleTimerRunning = false;
};

}  // namespace akEV
