#include "Framework/Events/akEVDragTouchFilter.h"

#include "Framework/Events/akEVTouchEvent.h"

namespace akEV {

void DragTouchFilter::reset()
{
    mState = 0;
    mFinished = false;
    mTouch.reset();
}

void DragTouchFilter::event(const Event& event)
{
    if (mState == 3) {
        mState = 0;
        mFinished = true;
        return;
    }
    if (mFinished)
        return;
    mState = 0;
    if (event.getType() != EventType::ScreenTouch)
        return;
    const TouchEvent& touches = static_cast<const TouchEvent&>(event);
    if (mTouch) {
        // A tracked finger missing from the event is taken as ended.
        Touch* now = touches.find(mTouch->getID());
        if (!now) {
            mState = 3;
            return;
        }
        mTouch = now;
        mState = now->isDone() ? 3 : 2;
        return;
    }
    if (touches.getTouches().size() != 1)
        return;
    Touch* only = touches.getAnyTouch();
    if (only->getPhase() == TouchPhase::TouchBegan) {
        mTouch = only;
        mState = 1;
    }
}

}  // namespace akEV
