/*
 * Holds pen contact data and derives two other events from it: a mouse form for clients that are
 * not multi-touch, and a pen-up that closes a contact.
 */
#include "Framework/Events/akEVPenEvent.h"

#include <cassert>

namespace akEV {

PenEvent::PenEvent(EventType type, Point position, double timestamp, float pressure, bool erase)
    : Event(type), mPosition(position), mTimestamp(timestamp), mPressure(pressure), mErase(erase)
{
    assert(type >= EventType::PenDown && type <= EventType::PenHover);
}

vx::Reference<MouseEvent> PenEvent::asMouseEvent() const
{
    EventType type = EventType::MouseMotion;
    // The mask is the state after the event: down gives button 1 with mask 1, a first press, and
    // up keeps mask 0, a last release. A hover becomes plain motion.
    int buttonMask = 0;
    switch (getType()) {
    case EventType::PenDown:
        type = EventType::MouseButtonPress;
        buttonMask = 1;
        break;
    case EventType::PenMove:
        type = EventType::MouseMove;
        buttonMask = 1;
        break;
    case EventType::PenUp:
        type = EventType::MouseButtonRelease;
        break;
    default:
        break;
    }
    return new MouseEvent(type, 1, buttonMask, 0, 0, mPosition);
}

vx::Reference<Event> PenEvent::onCreateInteractionEnd() const
{
    // Only after a down or a move is the pen still in contact and in need of an end.
    if (getType() != EventType::PenDown && getType() != EventType::PenMove)
        return nullptr;
    return new PenEvent(EventType::PenUp, mPosition, mTimestamp, mPressure, mErase);
}

vx::Reference<Event> PenEvent::onClone() const
{
    return new PenEvent(*this);
}

}  // namespace akEV
