#include "Framework/Events/akEVDblDragTouchFilter.h"

#include "Framework/Events/akEVTouchEvent.h"
#include "Framework/Support/akSupportDebugPrint.h"

namespace akEV {

void DblDragTouchFilter::reset()
{
    mState = 0;
    mFinished = false;
    mTouch1.reset();
    mTouch2.reset();
}

void DblDragTouchFilter::event(const Event& event)
{
    akSupport::DebugPrint trace("event", akSupport::kDebugEvents);
    if (mState == 3) {
        trace("DblDragTouchFilter Done");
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
    if (mTouch1) {
        // A tracked finger missing from the event is taken as ended.
        Touch* now1 = touches.find(mTouch1->getID());
        Touch* now2 = touches.find(mTouch2->getID());
        if (now1)
            mTouch1 = now1;
        if (now2)
            mTouch2 = now2;
        if (!now1 || !now2 || now1->isDone() || now2->isDone()) {
            mState = 3;
            trace("DblDragTouchFilter Ended");
        } else {
            mState = 2;
        }
        return;
    }
    if (touches.getTouches().size() != 2) {
        trace("DblDragTouchFilter Invalid");
        return;
    }
    mTouch1 = touches.getTouches().begin()->second;
    mTouch2 = (++touches.getTouches().begin())->second;
    mState = 1;
    trace("DblDragTouchFilter Started");
}

}  // namespace akEV
