// akEV::Touch, one finger on the surface.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxMap.h"
#include "Framework/Events/akEVPoint.h"
#include "Framework/Events/akEVTypes.h"

namespace akEV {

class MouseEvent;

class Touch : public vx::ReferenceCount {
public:
    /// Id −1 at (0,0), not yet filled.
    Touch() = default;
    /// timestamp in seconds on the platform's event clock.
    Touch(int id, Point position, Point previousPosition, int tapCount, TouchPhase phase, double timestamp);

    /// Stable for the finger's life on the surface; the platform assigns it.
    int getID() const { return mId; }
    Point getPosition() const { return mPosition; }
    /// Where the finger was at the previous platform event.
    Point getPreviousPosition() const { return mPreviousPosition; }
    /// Taps in quick succession at this place, as the platform counts them.
    int getTapCount() const { return mTapCount; }
    TouchPhase getPhase() const { return mPhase; }
    double getTimestamp() const { return mTimestamp; }
    /// Ended or cancelled.
    bool isDone() const;

    /// Began as a press, moved and stationary as a move, ended and
    /// cancelled as a release; button 1 held except on release, the tap
    /// count as click count.
    vx::Reference<MouseEvent> asMouseEvent() const;

    /// Any of the six fields differs.
    bool operator!=(const Touch& other) const;

    vx::Reference<Touch> clone() const { return new Touch(*this); }

private:
    Point mPosition;
    Point mPreviousPosition;
    double mTimestamp = 0;
    std::int32_t mId = -1;
    std::int32_t mTapCount = 0;
    TouchPhase mPhase = TouchPhase::TouchBegan;
};

/// Touch id to touch, in ascending id.
using TouchMap = vx::map<int, vx::Reference<Touch>>;

}  // namespace akEV
