/*
 * Follows a pair of fingers through the touch events of one interaction. beginFilterStep first
 * decides whether an event counts; then the pair is either picked up or followed, and mState tells
 * the owner the outcome.
 */
#include "Framework/Events/akEVDblDragTouchFilter.h"

#include "Framework/Events/akEVTouchEvent.h"
#include "Framework/Events/akEVTouchFilterSteps.h"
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
    const FilterStep step = beginFilterStep(mState, mFinished, event);
    if (step == FilterStep::Finishing)
        trace("DblDragTouchFilter Done");
    if (step != FilterStep::Touches)
        return;
    const TouchEvent& touches = static_cast<const TouchEvent&>(event);
    if (mTouch1) {
        // Both fingers are followed before the results are combined; a short-circuited test would
        // skip the second once the first is done.
        const bool down1 = followTouch(mTouch1, touches);
        const bool down2 = followTouch(mTouch2, touches);
        if (down1 && down2) {
            mState = 2;
        } else {
            mState = 3;
            trace("DblDragTouchFilter Ended");
        }
        return;
    }
    // Nothing is stored here, so a later event with exactly two touches can still start the pair.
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
