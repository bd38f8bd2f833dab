// akUI::CameraAnimation and its three kinds: the fling after a tumble, the
// timed move to a view, and the turntable.
#pragma once

#include <memory>

#include "Components/Base/Linear/vxLinearAffineMatrix.h"
#include "Components/Base/Linear/vxLinearPoint.h"
#include "Components/Base/Root/vxReference.h"
#include "Components/Base/RuntimeBinding/vxRTBSignal.h"

namespace akANM {
class AttributeWatcher;
class Interval;
}  // namespace akANM
namespace akDMD {
class Document;
}

namespace akUI {

class CameraControls;

/// A camera motion that runs by itself on the document's animation clock:
/// each clock step applies the interval's value (0 to 1) to the document
/// camera under a camera modification. It ends when the interval expires
/// (after a last step at 1), when an undoable transaction starts, or when
/// the data-model document goes. Ending sends sigDone when anyone listens,
/// and the listener deletes the animation; with no listener it deletes
/// itself. The document goes: it deletes itself without the signal.
/// Needs the call stack, the animation manager and the document camera in
/// the call information when it starts and at every step. Main thread only.
class CameraAnimation {
public:
    CameraAnimation() = default;
    /// stop().
    virtual ~CameraAnimation();
    CameraAnimation(const CameraAnimation&) = delete;
    CameraAnimation& operator=(const CameraAnimation&) = delete;

    /// No further step or end; nothing is sent.
    void stop();

    vxRTB::SignalArg<CameraAnimation*> sigDone;

    /// The document camera's world-to-eye set to `worldToEye` and sent.
    static void setDocumentCamera(const vxLinear::AffineMatrix& worldToEye);

protected:
    /// From the subclasses' constructors.
    void start(double duration, bool loop);
    /// Sets the camera for the value t in [0, 1].
    virtual void apply(double t) = 0;

private:
    void onTxnStart(bool transient);
    void onTerminate(akDMD::Document* document);
    void onAnimate(akANM::AttributeWatcher* watcher);
    void onAnimEnd(akANM::AttributeWatcher* watcher);
    void finish();

    vxRTB::SignalClient mSignalClient;
    double mDuration = 0;
    vx::Reference<akANM::AttributeWatcher> mWatcher;
    vx::Reference<akANM::Interval> mInterval;
};

/// Carries a one-finger tumble on after release: speed capped at 2000
/// pixels per second, for speed / 2000 seconds, over speed² / 4000 pixels,
/// easing out.
class CameraMomentum : public CameraAnimation {
public:
    CameraMomentum(const vxLinear::Point2& release, const vxLinear::Vector2& velocity,
                   const vxLinear::Point& pointOfInterest);
    ~CameraMomentum() override;

    const vxLinear::Point2& endPoint() const { return mEnd; }

protected:
    void apply(double t) override;

private:
    vxLinear::Point2 mStart;
    vxLinear::Point2 mEnd;
    std::unique_ptr<CameraControls> mControls;
};

/// Moves the document camera to a target world-to-eye, rotation by
/// spherical interpolation and position linearly, with no easing.
class CameraTransition : public CameraAnimation {
public:
    CameraTransition(const vxLinear::AffineMatrix& target, double duration);

protected:
    void apply(double t) override;

private:
    vxLinear::Point mStartOrigin, mTargetOrigin;
    vxLinear::Vector mStartX, mStartY, mStartZ;
    vxLinear::Vector mTargetX, mTargetY, mTargetZ;
};

/// Turns the scene about world Z through the origin, one revolution every
/// 60 / rpm seconds, until deleted. A rate that is not positive starts no
/// turntable.
class CameraTurntable : public CameraAnimation {
public:
    explicit CameraTurntable(double rpm);
    /// Turns at `rpm` from now on without restarting.
    void rpm(double rpm);
    double angle() const { return mAngle; }

protected:
    void apply(double t) override;

private:
    vxLinear::AffineMatrix mStartWorldToEye;
    double mRpm;
    double mSpeedFactor = 1;
    double mAngle = 0;
    double mLastValue = 0;
};

}  // namespace akUI
