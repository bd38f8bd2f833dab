// akEV::MouseInteractionDescriptor, which mouse event started an interaction.
#pragma once

#include "Framework/Events/akEVMouseEvent.h"

namespace akEV {

/// Remembers the mouse event that triggered an interaction and its type;
/// the HUD manager and the manipulator manager each derive one to act on it.
class MouseInteractionDescriptor {
public:
    MouseInteractionDescriptor() = default;
    virtual ~MouseInteractionDescriptor() = default;
    MouseInteractionDescriptor(const MouseInteractionDescriptor&) = delete;
    MouseInteractionDescriptor& operator=(const MouseInteractionDescriptor&) = delete;

    /// Keeps a clone of the event and the type, then passes both on to
    /// doSendTriggeringEvent.
    void sendTriggeringEvent(InteractionType type, const MouseEvent& event);

    /// Null until an event was sent.
    const vx::Reference<Event>& triggeringEvent() const { return mTriggeringEvent; }
    /// Undecided until an event was sent.
    InteractionType triggeringInteraction() const { return mTriggeringInteraction; }

protected:
    virtual void doSendTriggeringEvent(InteractionType type, const MouseEvent& event) = 0;

private:
    vx::Reference<Event> mTriggeringEvent;
    InteractionType mTriggeringInteraction = InteractionType::Undecided;
};

}  // namespace akEV
