// akEV::DragTouchFilter, the one-finger tracker of a client that owns a
// touch interaction.
#pragma once

#include "Framework/Events/akEVTouch.h"

namespace akEV {

class Event;

/// Turns the touch events of an interaction into started, moving and ended
/// for one finger. A client calls event for every event of the interaction
/// it owns, reads getState after each, and calls reset when it ends.
///
/// States: 0 idle → 1 started (a single touch that began) → 2 moving (each
/// later event while the finger is down) → 3 ended (the finger is done) →
/// on the next event 0, finished: everything is ignored until reset. A
/// non-touch event reads 0 without forgetting the finger.
class DragTouchFilter {
public:
    void reset();
    void event(const Event& event);
    int getState() const { return mState; }
    /// The tracked touch in any state; null when none.
    vx::Reference<Touch> getTouch() const { return mTouch; }

private:
    int mState = 0;
    vx::Reference<Touch> mTouch;
    bool mFinished = false;
};

}  // namespace akEV
