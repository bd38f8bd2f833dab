// akEV::KeyEvent, a key pressed or released.
#pragma once

#include "Framework/Events/akEVEvent.h"

namespace akEV {

class KeyEvent : public Event {
public:
    /// type is KeyPress or KeyRelease; isRepeat marks an auto-repeat of a held key.
    KeyEvent(EventType type, KeyCode keyCode, bool isRepeat, int modifierMask);

    KeyCode getKeyCode() const { return mKeyCode; }
    bool isRepeat() const { return mIsRepeat; }
    int getModifierMask() const { return mModifierMask; }

    /// None.
    vx::Reference<Event> onCreateInteractionEnd() const override;

protected:
    vx::Reference<Event> onClone() const override;

private:
    KeyCode mKeyCode;
    bool mIsRepeat;
    std::int32_t mModifierMask;
};

}  // namespace akEV
