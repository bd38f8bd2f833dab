/*
 * Builds and clones key events; they supply no event for ending an interaction, so callers of
 * onCreateInteractionEnd must expect null.
 */
#include "Framework/Events/akEVKeyEvent.h"

#include <cassert>

namespace akEV {

KeyEvent::KeyEvent(EventType type, KeyCode keyCode, bool isRepeat, int modifierMask)
    : Event(type), mKeyCode(keyCode), mIsRepeat(isRepeat), mModifierMask(modifierMask)
{
    assert(type == EventType::KeyPress || type == EventType::KeyRelease);
}

vx::Reference<Event> KeyEvent::onCreateInteractionEnd() const
{
    return nullptr;
}

vx::Reference<Event> KeyEvent::onClone() const
{
    return new KeyEvent(*this);
}

}  // namespace akEV
