// akEV::WheelEvent, a turn of the wheel.
#pragma once

#include "Framework/Events/akEVEvent.h"

namespace akEV {

/// Always of type Wheel.
class WheelEvent : public Event {
public:
    /// delta is the wheel movement of this event.
    WheelEvent(int buttonMask, int modifierMask, Point position, int delta);

    int getButtonMask() const { return mButtonMask; }
    int getModifierMask() const { return mModifierMask; }
    Point getPosition() const { return mPosition; }
    int getDelta() const { return mDelta; }

    /// None.
    vx::Reference<Event> onCreateInteractionEnd() const override;

protected:
    vx::Reference<Event> onClone() const override;

private:
    std::int32_t mButtonMask;
    std::int32_t mModifierMask;
    Point mPosition;
    std::int32_t mDelta;
};

}  // namespace akEV
