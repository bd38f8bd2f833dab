/*
 * Keeps animation time by adding up stopwatch readings, and decides after each frame whether
 * another is needed. Intervals register themselves on construction, which also creates the idle
 * function; its passes then advance the clock between frames. A frame calls preUpdate, preExecute
 * and postUpdate in that order, and the needsUpdate flag carries requests from the first to the
 * last. When nothing moves, postUpdate drops the idle function, and the next interval created
 * makes a new one.
 */
#include "Framework/Animation/akANMManager.h"

#include "Components/Base/OS/vxOSClock.h"
#include "Components/Base/OS/vxOSStopWatch.h"
#include "Components/Base/Root/vxSTL/vxSet.h"
#include "Framework/Animation/akANMInterval.h"
#include "Framework/Events/akEVTimers.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Support/akSupportDebugPrint.h"

namespace akANM {

using akSupport::DebugPrint;
using akSupport::kDebugAnimation;

namespace {

const vxOS::Clock& clockOfTimers()
{
    const akEV::Timers* timers = akSupport::ci().get<akEV::Timers>();
    return timers ? timers->clock() : vxOS::Clock::monotonic();
}

}  // namespace

struct Manager::MgrImpl {
    MgrImpl() : stopWatch(clockOfTimers()) { stopWatch.start(); }

    // Adds the time since the last advance.
    void advance()
    {
        // The reading is moved into frameTime and the watch restarted, so currentTime() does not
        // count the same stretch twice.
        frameTime += stopWatch.clear();
        stopWatch.start();
    }

    void onIdle(akEV::IdleFunction*)
    {
        advance();
        DebugPrint trace("onIdle", kDebugAnimation);
        trace("Anim idle func at time %.02f", frameTime);
    }

    vxRTB::SignalClient signalClient;
    double frameTime = 0;
    std::unique_ptr<akEV::IdleFunction> idleFunction;
    vxOS::StopWatch stopWatch;  // running since the last advance
    // Not owned: each interval removes itself in its destructor through a reference to the
    // manager, which must therefore outlive it.
    vx::set<Interval*> intervals;
    bool needsUpdate = false;
};

Manager::Manager() : mImpl(std::make_unique<MgrImpl>()) {}

Manager::~Manager() = default;

double Manager::frameTime() const
{
    return mImpl->frameTime;
}

double Manager::currentTime() const
{
    // With frameTime 2.0 and 0.3 s on the watch this gives 2.3. A one-second interval made now
    // starts at 2.3 and reads 0.2 once frameTime is 2.5.
    return mImpl->frameTime + mImpl->stopWatch.check();
}

void Manager::preUpdate()
{
    // Cleared before the signal, since a listener may call needsUpdate() during it, as the
    // attribute watcher does when its animation ends; clearing afterwards would lose that request.
    mImpl->needsUpdate = false;
    mImpl->advance();
    DebugPrint trace("preUpdate", kDebugAnimation);
    trace("Anim time %.02f", mImpl->frameTime);
    sigPreUpdate.send();
}

bool Manager::preExecute()
{
    DebugPrint trace("preExecute", kDebugAnimation);
    trace("Anim preExecute");
    sigPreExecute.send();
    // Asked after the send, so a listener that disconnected itself meanwhile no longer counts.
    return sigPreExecute.isConnected();
}

bool Manager::postUpdate()
{
    DebugPrint trace("postUpdate", kDebugAnimation);
    // The search is skipped when an update was already requested. Intervals that have ended but
    // are still referenced stay in the set and do not count as moving.
    if (!mImpl->needsUpdate)
        for (Interval* interval : mImpl->intervals)
            if (interval->dynamic()) {
                mImpl->needsUpdate = true;
                break;
            }
    if (mImpl->needsUpdate) {
        trace("Anim postUpdate - needs update");
        return true;
    }
    trace("Anim postUpdate - static");
    if (mImpl->idleFunction) {
        trace("Anim idle function deleted");
        mImpl->idleFunction.reset();
    }
    return false;
}

void Manager::needsUpdate()
{
    mImpl->needsUpdate = true;
}

void Manager::intervalCreated(Interval* interval)
{
    // Runs inside the Interval constructor, after its start time and duration are set.
    DebugPrint trace("intervalCreated", kDebugAnimation);
    trace("Anim interval created (starting %.02f for %.02f)", interval->startTime(), interval->duration());
    mImpl->intervals.insert(interval);
    sigIntervalCreated.send(interval);
    if (!mImpl->intervals.empty() && !mImpl->idleFunction) {
        trace("Anim idle function created");
        mImpl->idleFunction = akEV::Timers::current("akANM::Manager").createIdleFunction();
        mImpl->idleFunction->sigIdle.addCallback(
            new vxRTB::FunctionArgMember<akEV::IdleFunction*, MgrImpl>(mImpl.get(), &MgrImpl::onIdle),
            mImpl->signalClient);
    }
}

void Manager::intervalDestroyed(Interval* interval)
{
    DebugPrint trace("intervalDestroyed", kDebugAnimation);
    trace("Anim interval destroyed");
    // Listeners get the pointer while the interval is being destroyed, so it serves them only as a
    // key to forget.
    sigIntervalDestroyed.send(interval);
    mImpl->intervals.erase(interval);
}

}  // namespace akANM
