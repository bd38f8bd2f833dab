/*
 * Stores one wheel turn with its buttons, modifiers and position; its interaction end is null, and
 * a clone is a copy-constructed event.
 */
#include "Framework/Events/akEVWheelEvent.h"

namespace akEV {

WheelEvent::WheelEvent(int buttonMask, int modifierMask, Point position, int delta)
    : Event(EventType::Wheel), mButtonMask(buttonMask), mModifierMask(modifierMask), mPosition(position), mDelta(delta)
{
}

vx::Reference<Event> WheelEvent::onCreateInteractionEnd() const
{
    return nullptr;
}

vx::Reference<Event> WheelEvent::onClone() const
{
    return new WheelEvent(*this);
}

}  // namespace akEV
