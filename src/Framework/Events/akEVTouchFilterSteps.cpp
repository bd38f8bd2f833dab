/*
 * Moves a drag filter's state on by one event and keeps its tracked touch up to date, both in
 * variables the caller owns.
 */
#include "Framework/Events/akEVTouchFilterSteps.h"

#include "Framework/Events/akEVTouchEvent.h"

namespace akEV {

FilterStep beginFilterStep(int& state, bool& finished, const Event& event)
{
    if (state == 3) {
        state = 0;
        finished = true;
        return FilterStep::Finishing;
    }
    if (finished)
        return FilterStep::Ignored;
    state = 0;
    return event.getType() == EventType::ScreenTouch ? FilterStep::Touches : FilterStep::NotTouch;
}

bool followTouch(vx::Reference<Touch>& tracked, const TouchEvent& event)
{
    Touch* now = event.find(tracked->getID());
    if (!now)
        return false;
    // Replaced before the phase is tested, so the caller still has the final touch when the answer
    // is false.
    tracked = now;
    return !now->isDone();
}

}  // namespace akEV
