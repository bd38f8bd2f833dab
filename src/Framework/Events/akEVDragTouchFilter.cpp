/*
 * Follows one finger through an interaction's touch events: beginFilterStep filters the event,
 * then the finger is picked up or followed.
 */
#include "Framework/Events/akEVDragTouchFilter.h"

#include "Framework/Events/akEVTouchEvent.h"
#include "Framework/Events/akEVTouchFilterSteps.h"

namespace akEV {

void DragTouchFilter::reset()
{
    mState = 0;
    mFinished = false;
    mTouch.reset();
}

void DragTouchFilter::event(const Event& event)
{
    if (beginFilterStep(mState, mFinished, event) != FilterStep::Touches)
        return;
    const TouchEvent& touches = static_cast<const TouchEvent&>(event);
    if (mTouch) {
        mState = followTouch(mTouch, touches) ? 2 : 3;
        return;
    }
    if (touches.getTouches().size() != 1)
        return;
    Touch* only = touches.getAnyTouch();
    // A lone finger in a later phase is not picked up, so tracking cannot begin in mid-drag.
    if (only->getPhase() == TouchPhase::TouchBegan) {
        mTouch = only;
        mState = 1;
    }
}

}  // namespace akEV
