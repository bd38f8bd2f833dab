/*
 * Records the triggering event before notifying the derived class, whose handler can therefore
 * already read both getters.
 */
#include "Framework/Events/akEVMouseInteractionDescriptor.h"

namespace akEV {

void MouseInteractionDescriptor::sendTriggeringEvent(InteractionType type, const MouseEvent& event)
{
    mTriggeringEvent = event.clone();
    mTriggeringInteraction = type;
    doSendTriggeringEvent(type, event);
}

}  // namespace akEV
