#include "Framework/Events/akEVTouchGestures.h"

#include "Components/Base/Linear/impl/vxLinear.h"
#include "Framework/Events/akEVTouchEvent.h"
#include "Framework/Events/akEVTouchState.h"
#include "Framework/Support/akSupportDisplayUnits.h"

namespace akEV {

namespace {

// The one-finger and several-finger recognisers feed the events one at a
// time, oldest first, into a fresh tracker and test after each. False when
// event i is no touch event, or is the first and starts nothing: they fail.
bool feed(TouchState& tracker, const Events& events, int i)
{
    return tracker.event(*events[i]) && (i > 0 || tracker.isInteractionStart());
}

}  // namespace

Gesture::State TapTouch::onGetState(const Events& events, double elapsed)
{
    TouchState tracker;
    for (int i = 0; i < events.size(); ++i) {
        if (!feed(tracker, events, i))
            return failed;
        if (tracker.fingers() != 1 || tracker.anyMoved())
            return failed;
        if (tracker.isInteractionEnd())
            return recognized;
    }
    return elapsed > getRecognitionInterval() ? failed : possible;
}

Gesture::State DragTouch::onGetState(const Events& events, double elapsed)
{
    TouchState tracker;
    for (int i = 0; i < events.size(); ++i) {
        if (!feed(tracker, events, i))
            return failed;
        if (tracker.fingers() > 1 || tracker.isInteractionEnd())
            return failed;
        if (tracker.anyMoved())
            return recognized;
    }
    return elapsed > getRecognitionInterval() ? recognized : possible;
}

Gesture::State MultiTapTouch::onGetState(const Events& events, double elapsed)
{
    TouchState tracker;
    bool countReached = false;
    for (int i = 0; i < events.size(); ++i) {
        if (!feed(tracker, events, i))
            return failed;
        if (tracker.anyMoved() || tracker.fingers() > mFingerCount)
            return failed;
        if (tracker.fingers() == mFingerCount)
            countReached = true;
        if (tracker.isInteractionEnd())
            return countReached ? recognized : failed;
    }
    return elapsed > getRecognitionInterval() ? failed : possible;
}

Gesture::State DblDragTouch::onGetState(const Events& events, double elapsed)
{
    // What a one-finger tap or drag or a two-finger tap takes is not a
    // two-finger drag. Each judges with its own interval.
    if (TapTouch().getState(events, elapsed) == recognized || DragTouch().getState(events, elapsed) == recognized ||
        DblTapTouch().getState(events, elapsed) == recognized)
        return failed;

    mStartIndex = -1;
    // At least the interval, where the other recognisers need more than it.
    if (elapsed >= getRecognitionInterval())
        return failed;

    int start = 0;
    for (; start < events.size(); ++start) {
        const Event& e = *events[start];
        if (e.getType() != EventType::ScreenTouch)
            return failed;
        const TouchEvent& t = static_cast<const TouchEvent&>(e);
        if (start == 0 && !t.isInteractionStart())
            return failed;
        if (t.getTouches().size() > 2)
            return failed;
        if (t.getTouches().size() == 2)
            break;
    }
    if (start == events.size())
        return possible;
    mStartIndex = start;

    const TouchMap& pair = static_cast<const TouchEvent&>(*events[start]).getTouches();
    const Touch& a = *pair.begin()->second;
    const Touch& b = *(++pair.begin())->second;
    const double threshold = akSupport::getMovingGestureThreshold();
    for (int i = start + 1; i < events.size(); ++i) {
        const Event& e = *events[i];
        if (e.getType() != EventType::ScreenTouch)
            return failed;
        const TouchEvent& t = static_cast<const TouchEvent&>(e);
        if (t.getTouches().size() != 2)
            return failed;
        const Touch* nowA = t.find(a.getID());
        const Touch* nowB = t.find(b.getID());
        if (!nowA || !nowB)
            continue;
        if (!vxLinear::equivalent(nowA->getPosition().asPoint2(), a.getPosition().asPoint2(), threshold) ||
            !vxLinear::equivalent(nowB->getPosition().asPoint2(), b.getPosition().asPoint2(), threshold))
            return recognized;
    }
    return possible;
}

}  // namespace akEV
