/*
 * Finds an event's hit-test point by casting on its type, relying on each type belonging to one
 * class. Hover, wheel and key events, and touch events without touches, give the default point.
 */
#include "Framework/Events/akEVEvent.h"

#include "Framework/Events/akEVMouseEvent.h"
#include "Framework/Events/akEVTouchEvent.h"

namespace akEV {

Point position(const Event& event)
{
    switch (event.getType()) {
    case EventType::ScreenTouch: {
        const Touch* touch = static_cast<const TouchEvent&>(event).getAnyTouch();
        return touch ? touch->getPosition() : Point();
    }
    case EventType::MouseButtonPress:
    case EventType::MouseButtonRelease:
    case EventType::MouseMove:
    case EventType::MouseMotion:
        return static_cast<const MouseEvent&>(event).getPosition();
    default:
        return Point();
    }
}

}  // namespace akEV
