/*
 * Runs timers against a clock that is a whole count of nanoseconds. advance picks the earliest due
 * timer, sets the clock to its deadline and fires it, until none is due. The service holds plain
 * pointers to its timers, which their creator owns and which take themselves off the list when
 * deleted.
 */
#include "Framework/Events/akEVVirtualTimers.h"

#include <cassert>
#include <cmath>
#include <optional>

#include "Framework/Support/akSupportContext.h"

namespace akEV {

namespace {

// Rounded, not cut off, since 0.05 has no exact double: it gives 50000000, and four of them make
// the 200000000 of 0.2.
std::int64_t toNanoseconds(double seconds)
{
    return std::llround(seconds * 1e9);
}

}  // namespace

class VirtualTimers::VirtualTimer : public Timer {
public:
    VirtualTimer(VirtualTimers& owner, double interval)
        : Timer(interval), owner(&owner), period(toNanoseconds(interval)), deadline(owner.mClock.nanoseconds + period)
    {
    }
    ~VirtualTimer() override
    {
        // A null owner means the service went first, and its list with it.
        if (owner) {
            vx::vector<VirtualTimer*>& timers = owner->mTimers;
            for (VirtualTimer** t = timers.begin(); t != timers.end(); ++t)
                if (*t == this) {
                    timers.erase(t);
                    break;
                }
        }
    }

    VirtualTimers* owner;  // null once the service is gone
    std::int64_t period;
    std::int64_t deadline;
};

timespec VirtualTimers::VirtualClock::now() const
{
    return timespec{time_t(nanoseconds / 1000000000), long(nanoseconds % 1000000000)};
}

// The base keeps a reference to the clock member, which it does not read
// before the member is made.
VirtualTimers::VirtualTimers(akSupport::ContextController* controller) : Timers(mClock), mController(controller) {}

VirtualTimers::~VirtualTimers()
{
    for (VirtualTimer* timer : mTimers)
        timer->owner = nullptr;
}

double VirtualTimers::now() const
{
    return double(mClock.nanoseconds) / 1e9;
}

void VirtualTimers::advance(double seconds)
{
    const std::int64_t end = mClock.nanoseconds + toNanoseconds(seconds);
    for (;;) {
        // The search starts afresh after each tick, because handlers may create or delete timers.
        // The strict comparison lets the timer created first win on equal deadlines.
        VirtualTimer* next = nullptr;
        for (VirtualTimer* timer : mTimers)
            if (timer->deadline <= end && (!next || timer->deadline < next->deadline))
                next = timer;
        if (!next)
            break;
        mClock.nanoseconds = next->deadline;
        // Set before firing, so that the timer is not touched here once its handlers have run.
        next->deadline += next->period;
        fire(*next);
    }
    mClock.nanoseconds = end;
}

void VirtualTimers::fire(VirtualTimer& timer)
{
    // The optional keeps the context open until the handlers return; without a controller none is
    // opened.
    std::optional<akSupport::Context> context;
    if (mController)
        context.emplace(mController, akSupport::Context::Undecided);
    timer.sigFired.send(&timer);
}

bool VirtualTimers::runIdlePass()
{
    if (!mIdleTimerRunning)
        return false;
    std::optional<akSupport::Context> context;
    if (mController)
        context.emplace(mController, akSupport::Context::Transient);
    onIdleTimeoutExecute();
    return true;
}

std::unique_ptr<Timer> VirtualTimers::onCreateTimer(double interval)
{
    // A zero period would leave the deadline where it is, and the loop in advance would not end.
    assert(interval > 0);
    auto timer = std::make_unique<VirtualTimer>(*this, interval);
    mTimers.push_back(timer.get());
    return timer;
}

void VirtualTimers::onCreateIdleFunction()
{
    mIdleTimerRunning = true;
}

void VirtualTimers::onEraseIdleFunction()
{
    mIdleTimerRunning = false;
}

}  // namespace akEV
