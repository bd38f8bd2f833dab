/*
 * Picks the form of an event a client receives, converting to mouse form on the first request and
 * reusing that object afterwards.
 */
#include "Framework/Events/akEVMapEvent.h"

#include "Framework/Events/akEVPenEvent.h"
#include "Framework/Events/akEVTouchEvent.h"

namespace akEV {

const Event& MapEvent::event(bool asMouse) const
{
    if (!asMouse)
        return mEvent;
    if (mMouseForm)
        return *mMouseForm;
    switch (mEvent.getType()) {
    case EventType::ScreenTouch:
        if (const Touch* touch = static_cast<const TouchEvent&>(mEvent).getAnyTouch())
            mMouseForm = touch->asMouseEvent();
        break;
    case EventType::PenDown:
    case EventType::PenMove:
    case EventType::PenUp:
        mMouseForm = static_cast<const PenEvent&>(mEvent).asMouseEvent();
        break;
    default:
        break;
    }
    // Types without a conversion, and a touch event that yields no touch, fall back to the
    // original.
    return mMouseForm ? *mMouseForm : mEvent;
}

}  // namespace akEV
