/*
 * Decides which kind of interaction a run of input events forms and hands the events out in
 * stages. add records what is held, buffers a clone and, while the state is Pending, evaluates the
 * recognisers; the timer repeats that evaluation when no event arrives. Both paths end in
 * flushEvents, which signals the listener and advances the state. reset closes an interaction and
 * makes the recognisers usable again. The held-input record outlives a reset, because it
 * determines when an interaction or a period of ignoring ends.
 */
#include "Framework/Events/akEVParser.h"

#include <typeinfo>

#include "Framework/Events/akEVKeyEvent.h"
#include "Framework/Events/akEVMouseEvent.h"
#include "Framework/Events/akEVPointerGestures.h"
#include "Framework/Events/akEVTimers.h"
#include "Framework/Events/akEVTouchEvent.h"
#include "Framework/Events/akEVTouchGestures.h"
#include "Framework/Support/akSupportDebugPrint.h"

namespace akEV {

namespace {

constexpr double kTick = 0.05;  // seconds between evaluations while undecided

}  // namespace

Parser::Parser()
{
    // The order matters between equal intervals: evaluateEvents keeps the recogniser that comes
    // first here.
    mRecognisers.push_back(new ClickMouse);
    mRecognisers.push_back(new DragMouse);
    mRecognisers.push_back(new TapTouch);
    mRecognisers.push_back(new DragTouch);
    mRecognisers.push_back(new DblTapTouch);
    mRecognisers.push_back(new DblDragTouch);
    mRecognisers.push_back(new TrplTapTouch);
    mRecognisers.push_back(new DragPen);
    mRecognisers.push_back(new TapPen);
}

Parser::~Parser()
{
    reset(false);
}

void Parser::noteEvent(const Event& event)
{
    switch (event.getType()) {
    case EventType::MouseButtonPress:
        // Buttons are bits: pressing 1 and then 2 gives 3, and releasing 1 leaves 2, so the mouse
        // still counts as held.
        mHeldButtons |= unsigned(static_cast<const MouseEvent&>(event).getButton());
        break;
    case EventType::MouseButtonRelease:
        mHeldButtons &= ~unsigned(static_cast<const MouseEvent&>(event).getButton());
        break;
    case EventType::KeyPress: {
        const KeyEvent& key = static_cast<const KeyEvent&>(event);
        // A repeat whose first press was not seen here does not mark the key as held.
        if (!key.isRepeat())
            mHeldKeys.insert(key.getKeyCode());
        break;
    }
    case EventType::KeyRelease:
        mHeldKeys.erase(static_cast<const KeyEvent&>(event).getKeyCode());
        break;
    case EventType::ScreenTouch: {
        const TouchEvent& touches = static_cast<const TouchEvent&>(event);
        // A touch event that neither starts nor ends the interaction leaves the flag alone, as
        // when a second finger joins.
        if (touches.isInteractionStart())
            mTouching = true;
        else if (touches.isInteractionEnd())
            mTouching = false;
        break;
    }
    case EventType::PenDown:
        mPenDown = true;
        break;
    case EventType::PenUp:
        mPenDown = false;
        break;
    default:
        break;
    }
}

bool Parser::holdsNothing() const
{
    return mHeldButtons == 0 && !mTouching && !mPenDown && mHeldKeys.empty();
}

bool Parser::add(const Event& event)
{
    akSupport::DebugPrint trace("add", akSupport::kDebugEvents);
    // Must come before the ignoring test: refused events still change what is held, and without
    // them the ignoring would not end.
    noteEvent(event);
    if (mState == InteractionIgnored) {
        // Refused also when it ends the ignoring.
        if (holdsNothing())
            mState = InteractionPending;
        mLastEvent.reset();
        return false;
    }
    // The caller keeps its event; the buffer and mLastEvent share this one clone.
    mLastEvent = event.clone();
    mBuffer.push_back(mLastEvent);

    bool failed = false;
    if (mState == InteractionPending) {
        trace("EventParser: InteractionPending (%d events)", mBuffer.size());
        // reset empties the buffer, so a size of 1 marks the first event of a new interaction,
        // from which the time is measured.
        if (mBuffer.size() == 1) {
            mWait = 0;
            for (const vx::Reference<Gesture>& recogniser : mRecognisers)
                if (recogniser->getRecognitionInterval() > mWait)
                    mWait = recogniser->getRecognitionInterval();
            // Uses the clock of the Timers service, so elapsed time and timer ticks follow the
            // same clock.
            mStopWatch = vxOS::StopWatch(Timers::current("akEV::Parser").clock());
            mStopWatch.start();
            startTimer();
            trace("EventParser: waiting %.02f", mWait);
        }
        const Gesture::State verdict = evaluateEvents(mWinner);
        if (verdict == Gesture::recognized) {
            mState = InteractionStarted;
            mInteraction = mWinner->getInteraction();
            // flushEvents treats a running timer as unfinished. Dropping it here lets an
            // interaction whose input is already released start and finish within this one call.
            mTimer.reset();
        }
        failed = verdict == Gesture::failed;
    }
    flushEvents(failed);
    return !failed;
}

void Parser::startTimer()
{
    mTimer = Timers::current("akEV::Parser").create(kTick);
    mTimer->sigFired.addCallback(new vxRTB::FunctionArgMember<Timer*, Parser>(this, &Parser::onTimer), *this);
}

Gesture::State Parser::evaluateEvents(vx::Reference<Gesture>& winner)
{
    akSupport::DebugPrint trace("evaluateEvents", akSupport::kDebugEvents);
    // The callers pass mWinner itself, so the previous interaction's winner is dropped here.
    winner.reset();
    const double elapsed = mStopWatch.check();
    bool anyPossible = false;
    // Among those that succeed the longest interval wins, the earlier of equals.
    for (const vx::Reference<Gesture>& recogniser : mRecognisers) {
        const Gesture::State verdict = recogniser->getState(mBuffer, elapsed);
        trace("EventParser: %s is %s", typeid(*recogniser).name(), asString(verdict));
        if (verdict == Gesture::possible)
            anyPossible = true;
        else if (verdict == Gesture::recognized &&
                 (!winner || recogniser->getRecognitionInterval() > winner->getRecognitionInterval()))
            winner = recogniser;
    }
    // Nothing is decided while any recogniser may still succeed.
    if (anyPossible) {
        winner.reset();
        return Gesture::possible;
    }
    // Every verdict is final at this point, so the lack of a winner means that all recognisers
    // failed.
    return winner ? Gesture::recognized : Gesture::failed;
}

void Parser::onTimer(Timer*)
{
    akSupport::DebugPrint trace("onTimer", akSupport::kDebugEvents);
    mTimer.reset();
    const Gesture::State verdict = evaluateEvents(mWinner);
    if (verdict == Gesture::recognized) {
        mState = InteractionStarted;
        mInteraction = mWinner->getInteraction();
        trace("EventParser: recognized on timer");
    } else if (mStopWatch.check() < mWait) {
        // The old timer was dropped on entry, so another evaluation needs a new one. This also
        // covers a failed verdict before mWait has passed: it is acted on only at the timeout.
        startTimer();
        return;
    } else {
        trace("EventParser: timeout");
    }
    mStopWatch.clear();
    flushEvents(verdict != Gesture::recognized);
}

void Parser::flushEvents(bool failed)
{
    akSupport::DebugPrint trace("flushEvents", akSupport::kDebugEvents);
    // While the timer runs, the interaction stays open even with nothing held, so a released first
    // tap remains buffered and a second one can still join it.
    const bool finished = !mTimer && holdsNothing();
    if (mState == InteractionPending) {
        // A failed interaction's events are dropped and the rest refused.
        if (finished || failed)
            reset(failed);
        return;
    }

    vx::Reference<Event> start;
    if (mState == InteractionStarted) {
        trace("EventParser: interaction started");
        // With five buffered events and a start index of 2, events 0 and 1 are dropped, event 2
        // goes out alone, and 3 and 4 stay in the buffer for later signals.
        const int index = mWinner->startIndex();
        start = mBuffer[index];
        // Not all its touches are new, but its receivers treat it as the beginning.
        if (start->getType() == EventType::ScreenTouch && index != 0)
            static_cast<TouchEvent&>(*start).setLogicalInteractionStart(true);
        // Events before the start event are never handed out.
        mBuffer.erase(mBuffer.begin(), mBuffer.begin() + index + 1);
    }
    vx::Reference<Event> end;
    // The last event is held back so that it goes out under InteractionFinished. If the start
    // event was the only one left, there is no end event and the final signal comes with an empty
    // buffer.
    if (finished && !mBuffer.empty()) {
        end = mBuffer.back();
        mBuffer.pop_back();
    }
    if (start) {
        // Sets the later events aside, so that stealEvents gives the listener the start event
        // alone while the state still reads InteractionStarted.
        Events rest;
        rest.swap(mBuffer);
        mBuffer.push_back(start);
        sigEventsReady.send();
        mState = InteractionInProgress;
        trace("EventParser: interaction in progress");
        // Brings the later events back; whatever the listener left or swapped into the buffer is
        // discarded with rest.
        mBuffer.swap(rest);
    }
    // The buffer is not cleared after this signal, so a listener must take the events and swap in
    // an empty list, or the leftovers go out again with the next signal.
    if (!mBuffer.empty())
        sigEventsReady.send();
    if (finished) {
        trace("EventParser: interaction finished");
        mState = InteractionFinished;
        if (end)
            mBuffer.push_back(end);
        sigEventsReady.send();
        reset(false);
    }
}

void Parser::reset(bool ignore)
{
    // The held buttons, keys, touch and pen are left alone, since input can stay down across a
    // reset and InteractionIgnored waits for its release.
    akSupport::DebugPrint trace("reset", akSupport::kDebugEvents);
    trace("EventParser: reset");
    mTimer.reset();
    mStopWatch.clear();
    mState = ignore ? InteractionIgnored : InteractionPending;
    mInteraction = InteractionType::Undecided;
    mLastEvent.reset();
    mBuffer.clear();
    // Final verdicts are cached, so without this the next interaction would get the answers of the
    // last one.
    for (const vx::Reference<Gesture>& recogniser : mRecognisers)
        recogniser->resetState();
}

}  // namespace akEV
