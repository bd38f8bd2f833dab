/*
 * Holds the mouse event data and answers, from the button and the mask alone, whether an event
 * opens or closes a stretch of held buttons.
 */
#include "Framework/Events/akEVMouseEvent.h"

#include <cassert>

namespace akEV {

bool isMouseType(EventType type)
{
    switch (type) {
    case EventType::MouseButtonPress:
    case EventType::MouseButtonRelease:
    case EventType::MouseMove:
    case EventType::MouseMotion:
    case EventType::MouseHover:
        return true;
    default:
        return false;
    }
}

MouseEvent::MouseEvent(EventType type, int button, int buttonMask, int modifierMask, int clickCount, Point position)
    : Event(type), mButton(button), mButtonMask(buttonMask), mModifierMask(modifierMask), mClickCount(clickCount),
      mPosition(position)
{
    assert(isMouseType(type));
}

bool MouseEvent::isFirstButtonPress() const
{
    // The mask already includes the pressed button, so equality means nothing else is held: button
    // 1 with mask 1 qualifies, button 1 with mask 3 does not.
    return getType() == EventType::MouseButtonPress && mButton == mButtonMask;
}

bool MouseEvent::isLastButtonRelease() const
{
    return getType() == EventType::MouseButtonRelease && mButtonMask == 0;
}

vx::Reference<Event> MouseEvent::onCreateInteractionEnd() const
{
    return nullptr;
}

vx::Reference<Event> MouseEvent::onClone() const
{
    return new MouseEvent(*this);
}

}  // namespace akEV
