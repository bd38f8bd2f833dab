// The steps that the one- and two-finger drag filters share.
#pragma once

#include "Framework/Events/akEVTouch.h"

namespace akEV {

class Event;
class TouchEvent;

enum class FilterStep {
    Finishing,  // the event after the end: state 0, finished flag on
    Ignored,    // finished: nothing happens until reset
    NotTouch,   // state 0, the event is not looked at
    Touches,    // state 0, the touch event is to be looked at
};

/// A filter's first steps on an event: after the end (state 3) the next
/// event finishes it; a finished filter ignores everything; otherwise the
/// state drops to 0 and only a touch event is looked at further.
FilterStep beginFilterStep(int& state, bool& finished, const Event& event);

/// Replaces a tracked touch by the touch of its id in the event; false when
/// that touch is done, or missing, which is taken as ended.
bool followTouch(vx::Reference<Touch>& tracked, const TouchEvent& event);

}  // namespace akEV
