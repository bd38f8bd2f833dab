/*
 * Moves the document's camera over time: a fling that slows down, a transition between two views
 * and an endless turntable. Each subclass constructor prepares its data and calls start, after
 * which the watcher's ticks reach apply with the interval's value t. An animation ends when its
 * interval does, when a normal transaction starts or when the document is destroyed. Objects must
 * be created with new, because they delete themselves unless a sigDone listener is connected.
 */
#include "Framework/UI/akUICameraAnimation.h"

#include <algorithm>
#include <cmath>

#include "Components/Base/Linear/vxLinearQuaternion.h"
#include "Framework/Animation/akANMAttributeWatcher.h"
#include "Framework/Animation/akANMInterval.h"
#include "Framework/Animation/akANMManager.h"
#include "Framework/DataModel/defn/Attributes/akDMDCamera.h"
#include "Framework/DataModel/defn/akDMDDocument.h"
#include "Framework/DataModel/defn/akDMDTypedMod.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Support/akSupportDebugPrint.h"
#include "Framework/UI/akUICallStack.h"
#include "Framework/UI/akUICameraControls.h"

namespace akUI {

namespace {

using akSupport::DebugPrint;
using akSupport::kDebugAnimation;

constexpr double kMaxFlingSpeed = 2000;  // pixels per second

// The cast cuts toward zero: 3.9 becomes 3 and -0.5 becomes 0.
akEV::Point truncated(const vxLinear::Point2& p)
{
    return akEV::Point{static_cast<std::int32_t>(p.mX), static_cast<std::int32_t>(p.mY)};
}

// Answers the identity when the current call has no camera.
vxLinear::AffineMatrix documentWorldToEye()
{
    vxLinear::AffineMatrix worldToEye(1.0);
    if (akDMD::Camera* camera = akSupport::ci().get<akDMD::Camera>())
        camera->get().getWorldToEye(worldToEye);
    return worldToEye;
}

}  // namespace

CameraAnimation::~CameraAnimation()
{
    stop();
}

// Subclasses call this last in their constructors, once everything apply uses is set.
void CameraAnimation::start(double duration, bool loop)
{
    DebugPrint trace("start", kDebugAnimation);
    trace("CameraAnimation::start");
    mDuration = duration;
    akSupport::CallInfo& services = akSupport::ci();
    if (CallStack* stack = services.get<CallStack>())
        stack->sigTxnStarted.addCallback(
            new vxRTB::FunctionArgMember<bool, CameraAnimation>(this, &CameraAnimation::onTxnStart), mSignalClient);
    if (akDMD::Document* document = services.get<akDMD::Document>())
        document->sigDestroyed().addCallback(
            new vxRTB::FunctionArgMember<akDMD::Document*, CameraAnimation>(this, &CameraAnimation::onTerminate),
            mSignalClient);
    // Without a manager there are no ticks; the object then waits for a normal transaction or the
    // document's end to go away.
    akANM::Manager* manager = services.get<akANM::Manager>();
    if (!manager)
        return;
    mWatcher = new akANM::AttributeWatcher(*manager);
    mWatcher->sigAnimate.addCallback(
        new vxRTB::FunctionArgMember<akANM::AttributeWatcher*, CameraAnimation>(this, &CameraAnimation::onAnimate),
        mSignalClient);
    mWatcher->sigAnimEnd.addCallback(
        new vxRTB::FunctionArgMember<akANM::AttributeWatcher*, CameraAnimation>(this, &CameraAnimation::onAnimEnd),
        mSignalClient);
    mWatcher->start(true);
    mInterval = new akANM::Interval(*manager, duration, loop);
    mWatcher->stop();
}

// May be called repeatedly; onAnimate checks for the interval that is dropped here.
void CameraAnimation::stop()
{
    DebugPrint trace("stop", kDebugAnimation);
    trace("CameraAnimation::stop");
    mWatcher = nullptr;
    mInterval = nullptr;
}

void CameraAnimation::setDocumentCamera(const vxLinear::AffineMatrix& worldToEye)
{
    akDMD::Camera* camera = akSupport::ci().get<akDMD::Camera>();
    if (!camera)
        return;
    akDMD::TypedMod<akDMD::Camera> modification(camera);
    camera->setWorldToEye(worldToEye);
    modification.send();
}

void CameraAnimation::onTxnStart(bool transient)
{
    // The steps themselves run in transient transactions.
    if (!transient)
        finish();
}

// Deletes without sending sigDone, even when a listener is connected.
void CameraAnimation::onTerminate(akDMD::Document*)
{
    delete this;
}

void CameraAnimation::onAnimate(akANM::AttributeWatcher*)
{
    if (!mInterval)
        return;
    const double t = mInterval->evaluate();
    DebugPrint trace("onAnimate", kDebugAnimation);
    trace("CameraAnimation::onAnimate %.02f", t);
    apply(t);
}

void CameraAnimation::onAnimEnd(akANM::AttributeWatcher*)
{
    DebugPrint trace("onAnimEnd", kDebugAnimation);
    trace("CameraAnimation::onAnimEnd");
    // The last tick may fall short of the end, so the final position is applied exactly. An
    // animation cut short by a transaction skips this and leaves the camera where it is.
    apply(1.0);
    finish();
}

// The object may be gone on return, so callers must not touch members afterwards.
void CameraAnimation::finish()
{
    stop();
    if (sigDone.isConnected())
        sigDone.send(this);
    else
        delete this;
}

CameraMomentum::CameraMomentum(const vxLinear::Point2& release, const vxLinear::Vector2& velocity,
                               const vxLinear::Point& pointOfInterest)
    : mStart(release)
{
    vxLinear::Vector2 direction = velocity;
    direction.normalize();
    // The direction is kept and only the speed is capped, which holds b between 0 and 1.
    const double speed = std::min(velocity.length(), kMaxFlingSpeed);
    const double b = speed / kMaxFlingSpeed;
    // Distance under constant braking, with b also the duration in seconds. A release at 1000
    // pixels per second gives b = 0.5 and 500 - 250 = 250 pixels; at the cap it is 1000 pixels in
    // one second.
    const double travel = speed * b - 1000 * b * b;
    mEnd = release + direction * travel;
    vxGeom::Camera camera;
    if (akDMD::Camera* document = akSupport::ci().get<akDMD::Camera>())
        camera = document->get();
    mControls = std::make_unique<CameraControls>(CameraControls::Tumble, camera);
    mControls->setPointOfInterest(pointOfInterest);
    mControls->start(truncated(release));
    start(b, false);
}

CameraMomentum::~CameraMomentum() = default;

void CameraMomentum::apply(double t)
{
    // Fast at first, then slowing to rest: t = 0.5 is already 0.75 of the way. The slope at 0 is
    // 2, so 250 pixels in half a second start at 1000 pixels per second, matching the release.
    const double e = 1 - (t - 1) * (t - 1);
    const vxLinear::Point2 p(e * mEnd.mX + (1 - e) * mStart.mX, e * mEnd.mY + (1 - e) * mStart.mY);
    mControls->update(truncated(p));
    mControls->applyToDataModel();
}

CameraTransition::CameraTransition(const vxLinear::AffineMatrix& target, double duration)
{
    // The starting view is captured once, so later steps do not depend on the camera they have
    // already moved.
    documentWorldToEye().getFrame(mStartOrigin, mStartX, mStartY, mStartZ);
    target.getFrame(mTargetOrigin, mTargetX, mTargetY, mTargetZ);
    start(duration, false);
}

void CameraTransition::apply(double t)
{
    using vxLinear::Normal;
    vxLinear::Quaternion from, to;
    from.setFrame(Normal(mStartX), Normal(mStartY), Normal(mStartZ));
    to.setFrame(Normal(mTargetX), Normal(mTargetY), Normal(mTargetZ));
    vxLinear::AffineMatrix m;
    // Orientation turns along the slerp while the origin moves in a straight line; at t = 0.25 the
    // origin is 0.75 of the start plus 0.25 of the target.
    vxLinear::slerp(from, to, t).getMatrix(m);
    vxLinear::AffineMatrix translation(1.0);
    translation.translate(mStartOrigin.asVector() * (1 - t) + mTargetOrigin.asVector() * t);
    setDocumentCamera(m * translation);
}

CameraTurntable::CameraTurntable(double rpm) : mStartWorldToEye(documentWorldToEye()), mRpm(rpm)
{
    // One loop of the interval is one turn: 10 rpm gives 6 seconds. Zero or a negative rpm starts
    // nothing.
    if (rpm > 0)
        start(60 / rpm, true);
}

void CameraTurntable::rpm(double rpm)
{
    // The interval keeps its length and only later angle steps are scaled, so the view does not
    // jump. Made with 10, a call with 20 gives a factor of 2.
    mSpeedFactor = rpm / mRpm;
}

void CameraTurntable::apply(double t)
{
    // A smaller t means the loop has wrapped: from 0.9 to 0.1 the step is 1 - 0.9 + 0.1 = 0.2, or
    // 72 degrees at factor 1.
    const double delta = mLastValue <= t ? t - mLastValue : 1 - mLastValue + t;
    mLastValue = t;
    mAngle += delta * 6.283185307179586 * mSpeedFactor;
    // Rotates the stored starting view by the total angle rather than the current camera by a
    // step, so matrix rounding does not build up.
    vxLinear::AffineMatrix m = mStartWorldToEye;
    m.rotateZ(mAngle);
    setDocumentCamera(m);
}

}  // namespace akUI
