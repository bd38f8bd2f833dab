/*
 * Decides from the events so far whether a pointer contact is a tap, a drag or still open. Both
 * rules walk the list afresh on every call and keep no state of their own, measuring positions
 * against the first event, the press. They read the interval in opposite senses: running past it
 * fails a tap but makes a drag.
 */
#include "Framework/Events/akEVPointerGesture.h"

#include "Components/Base/Linear/impl/vxLinear.h"
#include "Framework/Events/akEVMouseEvent.h"
#include "Framework/Events/akEVPenEvent.h"
#include "Framework/Support/akSupportDisplayUnits.h"

namespace akEV {

namespace {

// Only called for the press, move and release types of a mouse or a pen.
Point pointerPosition(const Event& event)
{
    if (isMouseType(event.getType()))
        return static_cast<const MouseEvent&>(event).getPosition();
    return static_cast<const PenEvent&>(event).getPosition();
}

// A pen has one button.
int pointerButton(const Event& event)
{
    return isMouseType(event.getType()) ? static_cast<const MouseEvent&>(event).getButton() : 1;
}

// Measures from the press, not from the previous event, so slow drift adds up until it leaves the
// threshold.
bool withinThreshold(const Event& event, Point press)
{
    return vxLinear::equivalent(pointerPosition(event).asPoint2(), press.asPoint2(),
                                akSupport::getMovingGestureThreshold());
}

}  // namespace

Gesture::State pointerTapState(const Events& events, double elapsed, double interval, const PointerKinds& kinds)
{
    // The comparison is strict: with an interval of 0.2, an elapsed time of exactly 0.2 can still
    // be a tap.
    if (elapsed > interval)
        return Gesture::failed;
    if (events.empty() || events[0]->getType() != kinds.press)
        return Gesture::failed;
    const Point press = pointerPosition(*events[0]);
    const int button = pointerButton(*events[0]);
    for (int i = 1; i < events.size(); ++i) {
        const Event& e = *events[i];
        if (e.getType() == kinds.move && !withinThreshold(e, press))
            return Gesture::failed;
        // A release of another button or outside the threshold settles nothing here; the tap stays
        // possible until the interval runs out.
        if (e.getType() == kinds.release && pointerButton(e) == button && withinThreshold(e, press))
            return Gesture::recognized;
    }
    return Gesture::possible;
}

Gesture::State pointerDragState(const Events& events, double elapsed, double interval, const PointerKinds& kinds)
{
    if (events.empty() || events[0]->getType() != kinds.press)
        return Gesture::failed;
    // With an interval of 0, an elapsed time of 0 still goes on to the walk below.
    if (elapsed > interval)
        return Gesture::recognized;
    const Point press = pointerPosition(*events[0]);
    for (int i = 1; i < events.size(); ++i) {
        const Event& e = *events[i];
        if (e.getType() == kinds.move || e.getType() == kinds.press) {
            if (!withinThreshold(e, press))
                return Gesture::recognized;
        } else if (e.getType() == kinds.release) {
            // The first release settles the drag, whichever button it names.
            return withinThreshold(e, press) ? Gesture::failed : Gesture::recognized;
        }
    }
    return Gesture::possible;
}

}  // namespace akEV
