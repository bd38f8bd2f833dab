#include "Framework/Events/akEVPointerGestures.h"

#include "Components/Base/Linear/impl/vxLinear.h"
#include "Framework/Events/akEVMouseEvent.h"
#include "Framework/Events/akEVPenEvent.h"
#include "Framework/Support/akSupportDisplayUnits.h"

namespace akEV {

namespace {

// The event types that play press, move and release for one kind of pointer.
struct PointerKinds {
    EventType press;
    EventType move;
    EventType release;
};

const PointerKinds kMouse = {EventType::MouseButtonPress, EventType::MouseMove, EventType::MouseButtonRelease};
const PointerKinds kPen = {EventType::PenDown, EventType::PenMove, EventType::PenUp};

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

bool withinThreshold(const Event& event, Point press)
{
    return vxLinear::equivalent(pointerPosition(event).asPoint2(), press.asPoint2(),
                                akSupport::getMovingGestureThreshold());
}

// A tap: failed past the interval or when the first event is no press;
// failed on a move out of the threshold square of the press, recognized on a
// release of the pressed button inside it; else possible.
Gesture::State tapState(const Events& events, double elapsed, double interval, const PointerKinds& kinds)
{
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
        if (e.getType() == kinds.release && pointerButton(e) == button && withinThreshold(e, press))
            return Gesture::recognized;
    }
    return Gesture::possible;
}

// A drag: failed when the first event is no press; recognized past the
// interval, or on a press, move or release outside the threshold square of
// the press; failed on a release inside it; else possible.
Gesture::State dragState(const Events& events, double elapsed, double interval, const PointerKinds& kinds)
{
    if (events.empty() || events[0]->getType() != kinds.press)
        return Gesture::failed;
    if (elapsed > interval)
        return Gesture::recognized;
    const Point press = pointerPosition(*events[0]);
    for (int i = 1; i < events.size(); ++i) {
        const Event& e = *events[i];
        if (e.getType() == kinds.move || e.getType() == kinds.press) {
            if (!withinThreshold(e, press))
                return Gesture::recognized;
        } else if (e.getType() == kinds.release) {
            return withinThreshold(e, press) ? Gesture::failed : Gesture::recognized;
        }
    }
    return Gesture::possible;
}

}  // namespace

Gesture::State ClickMouse::onGetState(const Events& events, double elapsed)
{
    return tapState(events, elapsed, getRecognitionInterval(), kMouse);
}

Gesture::State DragMouse::onGetState(const Events& events, double elapsed)
{
    return dragState(events, elapsed, getRecognitionInterval(), kMouse);
}

Gesture::State DragPen::onGetState(const Events& events, double elapsed)
{
    return dragState(events, elapsed, getRecognitionInterval(), kPen);
}

Gesture::State TapPen::onGetState(const Events& events, double elapsed)
{
    return tapState(events, elapsed, getRecognitionInterval(), kPen);
}

}  // namespace akEV
