// akUI::CameraEventClient, the document's camera gestures: one finger
// tumbles with momentum, two fingers pan, zoom and twist, a double tap picks
// the point of interest, and the turntable.
#pragma once

#include <memory>

#include "Components/Base/Linear/vxLinearPoint.h"
#include "Components/Base/Root/vxReference.h"
#include "Components/Base/RuntimeBinding/vxRTBSignal.h"
#include "Framework/Events/akEVClient.h"
#include "Framework/Events/akEVDblDragTouchFilter.h"
#include "Framework/Events/akEVTouchState.h"

namespace akEV {
class Timer;
class TouchEvent;
}  // namespace akEV

namespace akUI {

class CameraAnimation;
class CameraControls;

/// Turns the touch interactions that the clients offered them first leave
/// unclaimed into motion of the document camera of the call information. The
/// turntable, once on, pauses at any interaction offered to the client and
/// resumes 0.8 s after a claimed one ends. Main thread only; every entry runs
/// inside a context of the document's call stack.
class CameraEventClient : public akEV::Client {
public:
    /// Registers with the document's dispatcher, multi-touch.
    explicit CameraEventClient(akEV::Dispatcher& dispatcher);
    ~CameraEventClient() override;

    bool wantInteraction(akEV::InteractionType type, const akEV::Event& event) override;
    void startInteraction(akEV::InteractionType type, const akEV::Event& event) override;
    void event(akEV::InteractionType type, const akEV::Event& event) override;
    void endInteraction(akEV::InteractionType type, const akEV::Event& event) override;

    void dblTouchEvent(const akEV::TouchEvent& event);

    void turntable(bool on);
    bool turntableOn() const { return mTurntableOn; }
    /// Revolutions per minute; a running turntable follows at once.
    void rpm(double rpm);

    /// Valid unless it is exactly the origin.
    void setPOI(const vxLinear::Point& point);
    /// The scene point under the pixel: the sculpt mesh, else the body and
    /// then (with fallback) the skeleton; the sculpt mesh falls back to the
    /// plane through the scene centre facing the camera. Without either
    /// nothing changes; a miss marks the point invalid and keeps it. A hit
    /// is kept within 0.425 x the scene box's diagonal of its centre.
    void setPOIFromPixel(const vxLinear::Point2& pixel, bool fallback);
    /// setPOIFromPixel at the viewport centre without fallback; a miss gives
    /// the scene centre.
    void setViewportCenterPOI();

    const vxLinear::Point& pointOfInterest() const { return mPointOfInterest; }
    bool pointOfInterestValid() const { return mPointOfInterestValid; }
    /// The momentum or turntable running, or null.
    CameraAnimation* animation() const { return mAnimation.get(); }
    const vxLinear::Vector2& flingVelocity() const { return mFlingVelocity; }

    void resumeTurntable(akEV::Timer* timer);
    void onAnimationDone(CameraAnimation* animation);

private:
    void startAnimation(CameraAnimation* animation);
    void dragEvent(const akEV::TouchEvent& event);
    std::unique_ptr<CameraControls> makeControls(int type) const;

    vxRTB::SignalClient mSignalClient;
    std::unique_ptr<CameraControls> mControls;
    std::unique_ptr<CameraAnimation> mAnimation;
    akEV::TouchState mTouchState;
    vx::Reference<akEV::Touch> mTrackedTouch;
    akEV::DblDragTouchFilter mDblDragFilter;
    std::unique_ptr<akEV::Timer> mResumeTimer;
    vxLinear::Vector2 mFlingVelocity{0, 0};
    vxLinear::Point mPointOfInterest = vxLinear::Point::origin;
    double mRpm = 0;
    bool mTurntableOn = false;
    bool mPointOfInterestValid = false;
};

}  // namespace akUI
