// akEV::DblDragTouchFilter, the two-finger tracker of a client that owns a
// touch interaction.
#pragma once

#include "Framework/Events/akEVTouch.h"

namespace akEV {

class Event;

/// DragTouchFilter's states for two fingers: it starts on any event that
/// holds exactly two touches, whatever their phases, and ends when either
/// finger is done. Prints its steps on the debug channel "Events".
class DblDragTouchFilter {
public:
    void reset();
    void event(const Event& event);
    int getState() const { return mState; }
    /// The lower-id and the higher-id finger; null in state 0.
    vx::Reference<Touch> getTouch1() const { return mState != 0 ? mTouch1 : nullptr; }
    vx::Reference<Touch> getTouch2() const { return mState != 0 ? mTouch2 : nullptr; }

private:
    int mState = 0;
    vx::Reference<Touch> mTouch1;
    vx::Reference<Touch> mTouch2;
    bool mFinished = false;
};

}  // namespace akEV
