// akEV::Parser, which decides what kind of interaction a new press, touch
// or pen contact starts before any event client sees it.
#pragma once

#include <memory>

#include "Components/Base/OS/vxOSStopWatch.h"
#include "Components/Base/Root/vxSTL/vxList.h"
#include "Components/Base/Root/vxSTL/vxSet.h"
#include "Components/Base/RuntimeBinding/vxRTBSignal.h"
#include "Framework/Events/akEVGesture.h"

namespace akEV {

class Timer;

/// Buffers the events of a starting interaction, asks the recognisers after
/// every event and every 0.05 s, and once one has won hands the events out
/// through sigEventsReady: the start event alone, then the events buffered
/// after it, then every later event, then the end event alone (the one
/// after which no input is held). An interaction that no recogniser accepts
/// is refused with all its remaining events.
///
/// States:
///   InteractionPending     nothing decided; events are buffered
///   InteractionStarted     a winner was found; the start event goes out
///   InteractionInProgress  every event goes out as it comes
///   InteractionFinished    nothing is held any more; the end event goes out,
///                          then Pending again
///   InteractionIgnored     refused; every event is refused up to and
///                          including the first after which nothing is held
///
/// Needs the akEV::Timers service in the current call information whenever
/// an interaction begins. Main thread only.
class Parser : public vxRTB::SignalClient {
public:
    enum State {
        InteractionPending = 0,
        InteractionStarted = 1,
        InteractionInProgress = 2,
        InteractionFinished = 3,
        InteractionIgnored = 4,
    };

    Parser();
    ~Parser();
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;

    /// Takes one event; false when it is refused (the parser ignores, or
    /// every recogniser failed on the pending interaction).
    bool add(const Event& event);

    /// Fired, from inside add or the timer, whenever the buffer holds events
    /// to hand out; the listener reads the state and the interaction and
    /// takes the events with stealEvents.
    vxRTB::SignalVoid sigEventsReady;

    State getState() const { return mState; }
    /// Undecided while nothing is decided.
    InteractionType getInteraction() const { return mInteraction; }
    /// Swaps the buffer with `events`.
    void stealEvents(Events& events) { mBuffer.swap(events); }
    /// Ends whatever is under way: Ignored when `ignore`, else Pending.
    void reset(bool ignore);

private:
    void noteEvent(const Event& event);
    Gesture::State evaluateEvents(vx::Reference<Gesture>& winner);
    void flushEvents(bool failed);
    void startTimer();
    void onTimer(Timer* timer);
    bool holdsNothing() const;

    Events mBuffer;  // clones, oldest first
    vx::Reference<Event> mLastEvent;
    State mState = InteractionPending;
    vx::Reference<Gesture> mWinner;
    InteractionType mInteraction = InteractionType::Undecided;
    std::unique_ptr<Timer> mTimer;
    vxOS::StopWatch mStopWatch;  // since the pending interaction's first event
    double mWait = 0;            // the longest recognition interval
    vx::list<vx::Reference<Gesture>> mRecognisers;
    // What is held: keys, mouse buttons, fingers, the pen.
    vx::set<KeyCode> mHeldKeys;
    unsigned mHeldButtons = 0;
    bool mTouching = false;
    bool mPenDown = false;
};

}  // namespace akEV
