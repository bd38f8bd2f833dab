// akEV::TouchState, the touch history of a sequence of touch events.
#pragma once

#include "Framework/Events/akEVTouch.h"

namespace akEV {

class Event;

/// Built over the touch events of one interaction: each touch recogniser
/// builds one per evaluation, and the camera client keeps one across its
/// interaction. The maps hold copies of their own, never the events' touches.
class TouchState {
public:
    /// Takes in a touch event and answers true; any other event is refused
    /// and changes nothing.
    bool event(const Event& event);

    /// The number of touches of the latest event.
    int fingers() const { return mCurrentTouches.size(); }
    /// Some touch of the latest event has moved.
    bool anyMoved() const;
    /// Farther than the moving threshold (strictly) from where the touch was
    /// first seen in the current touch set; false for a touch not tracked.
    bool hasMoved(const Touch& touch) const;
    bool isInteractionStart() const { return mInteractionStart; }
    bool isInteractionEnd() const { return mInteractionEnd; }
    /// Seconds since the touch's previous event; 0 for a touch the previous
    /// event did not hold.
    double getInterval(const Touch& touch) const;

    const TouchMap& firstTouches() const { return mFirstTouches; }
    const TouchMap& previousTouches() const { return mPreviousTouches; }
    const TouchMap& currentTouches() const { return mCurrentTouches; }

private:
    // Where each touch was when first seen in the current touch set, that is
    // since it began or since a finger last joined or left.
    TouchMap mFirstTouches;
    TouchMap mPreviousTouches;
    TouchMap mCurrentTouches;
    bool mInteractionStart = false;
    bool mInteractionEnd = false;
};

}  // namespace akEV
