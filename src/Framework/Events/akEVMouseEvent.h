// akEV::MouseEvent: presses, releases, moves, motion and hover.
#pragma once

#include "Framework/Events/akEVEvent.h"

namespace akEV {

/// A mouse event; touches and pen contacts take this form for clients that
/// are not multi-touch (button 1). It has no time stamp.
class MouseEvent : public Event {
public:
    /// type is MouseButtonPress, MouseButtonRelease, MouseMove, MouseMotion
    /// or MouseHover.
    MouseEvent(EventType type, int button, int buttonMask, int modifierMask, int clickCount, Point position);

    /// The button bit this event is about.
    int getButton() const { return mButton; }
    /// The buttons held after the event.
    int getButtonMask() const { return mButtonMask; }
    int getModifierMask() const { return mModifierMask; }
    /// Clicks, or a converted touch's tap count.
    int getClickCount() const { return mClickCount; }
    Point getPosition() const { return mPosition; }

    /// A press of the only button now held.
    bool isFirstButtonPress() const;
    /// A release after which no button is held.
    bool isLastButtonRelease() const;

    /// None: a mouse interaction ends by itself.
    vx::Reference<Event> onCreateInteractionEnd() const override;

protected:
    vx::Reference<Event> onClone() const override;

private:
    std::int32_t mButton;
    std::int32_t mButtonMask;
    std::int32_t mModifierMask;
    std::int32_t mClickCount;
    Point mPosition;
};

/// True for the types a MouseEvent carries.
bool isMouseType(EventType type);

}  // namespace akEV
