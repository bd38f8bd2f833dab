/*
 * Turns touch interactions into camera motion: one finger tumbles and may end in a fling, two
 * fingers pan, zoom and twist, and a double tap picks the point of interest. wantInteraction()
 * clears whatever motion is running, startInteraction() and event() drive a CameraControls made
 * for the gesture, and endInteraction() drops it and, with the turntable on, arms the timer that
 * brings the turntable back. Fling and turntable share one animation slot, so starting one
 * replaces the other. The point of interest outlives the gestures and is copied into the controls
 * when they are made.
 */
#include "Framework/UI/akUICameraEventClient.h"

#include <cmath>

#include "Components/Base/Linear/vxLinearIntersect.h"
#include "Components/Base/Linear/vxLinearLine.h"
#include "Components/Base/Linear/vxLinearPlane.h"
#include "Components/Base/Linear/vxLinearTolerance.h"
#include "Components/Geometry/defn/spatial/vxGeomViewport.h"
#include "Framework/DataModel/defn/Attributes/akDMDCamera.h"
#include "Framework/Events/akEVTimers.h"
#include "Framework/Events/akEVTouchEvent.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/UI/akUICameraAnimation.h"
#include "Framework/UI/akUICameraControls.h"
#include "Modules/Implicit/dataModel/alg/akDMAImpMeshIntersect.h"
#include "Modules/Sculpt/dataModel/alg/akDMAFindSculptMesh.h"
#include "Modules/Sculpt/dataModel/defn/akDMDSculptMesh.h"
#include "Modules/Sculpt/geom/query/akSCPIntersect.h"
#include "Modules/Skeleton/dataModel/alg/akDMASkeletonIntersect.h"

namespace akUI {

namespace {

using akEV::InteractionType;

constexpr double kTurntableResumeDelay = 0.8;  // seconds after a touch ends
constexpr double kMinFlingSpeed = 70;          // pixels per second
constexpr double kFlingSmoothing = 0.6;        // weight of the previous velocity
constexpr double kSceneSphereFactor = 0.85 * 0.5;  // of the scene box's diagonal

const akEV::TouchEvent* asTouchEvent(const akEV::Event& event)
{
    return event.getType() == akEV::EventType::ScreenTouch ? static_cast<const akEV::TouchEvent*>(&event) : nullptr;
}

// Where the camera's ray through the pixel meets the plane through the scene
// centre that faces the camera; the ray's origin when it runs along it.
vxLinear::Point pointOnScenePlane(const vxGeom::Camera& camera, const vxLinear::Point2& pixel)
{
    vxLinear::Line ray;
    camera.getWorldSpaceRay(pixel, ray);
    bool ok = false;
    return vxLinear::intersect(ray, vxLinear::Plane(sceneCenter(), camera.getViewVector()), ok,
                               vxLinear::perpendicular2Tol);
}

// A point outside the scene's sphere moved onto it, toward the centre.
vxLinear::Point withinScene(const vxLinear::Point& point)
{
    const vxGeom::BoundingBox box = sceneBoundingBox();
    if (!box.isValid())
        return point;
    const vxLinear::Point centre = sceneCenter();
    const double radius = box.diagonalLength() * kSceneSphereFactor;
    const vxLinear::Vector offset = point - centre;
    const double distance = offset.length();
    if (distance <= radius)
        return point;
    return centre + offset * (radius / distance);
}

}  // namespace

CameraEventClient::CameraEventClient(akEV::Dispatcher& dispatcher) : akEV::Client(dispatcher, true) {}

// The timer goes first because its callback starts a new animation.
CameraEventClient::~CameraEventClient()
{
    mResumeTimer.reset();
    mAnimation.reset();
    mControls.reset();
}

// Being asked already stops the timer and the animation, even for a type that is then refused, so
// the camera holds still as soon as a touch is considered.
bool CameraEventClient::wantInteraction(InteractionType type, const akEV::Event& event)
{
    if (mTurntableOn)
        mResumeTimer.reset();
    mAnimation.reset();
    switch (type) {
    case InteractionType::TapTouch:
        // A tap moves nothing, but while the turntable is on it is accepted so that
        // endInteraction() can arm the resume timer again.
        return mTurntableOn;
    case InteractionType::DragTouch:
    case InteractionType::DblDragTouch:
        return true;
    case InteractionType::DblTapTouch:
        if (const akEV::TouchEvent* touches = asTouchEvent(event))
            setPOIFromPixel(touches->getMidpoint().asPoint2(), true);
        return true;
    default:
        return false;
    }
}

void CameraEventClient::startInteraction(InteractionType type, const akEV::Event& event)
{
    // Cleared so that the speed of an earlier drag does not leak into this one's fling.
    mFlingVelocity = vxLinear::Vector2::zero;
    const akEV::TouchEvent* touches = asTouchEvent(event);
    if (!touches)
        return;
    if (type == InteractionType::DblDragTouch) {
        dblTouchEvent(*touches);
    } else if (type == InteractionType::DragTouch) {
        mTouchState.event(event);
        mTrackedTouch = touches->getAnyTouch();
        if (!mTrackedTouch)
            return;
        mControls = makeControls(CameraControls::Tumble);
        if (mControls)
            mControls->start(mTrackedTouch->getPosition());
    }
}

void CameraEventClient::event(InteractionType type, const akEV::Event& event)
{
    mTouchState.event(event);
    const akEV::TouchEvent* touches = asTouchEvent(event);
    if (!touches)
        return;
    // mTrackedTouch is null when no finger was found at the start or the finger was lost since;
    // the drag is then ignored until a new interaction starts.
    if (type == InteractionType::DblDragTouch)
        dblTouchEvent(*touches);
    else if (type == InteractionType::DragTouch && mTrackedTouch)
        dragEvent(*touches);
}

void CameraEventClient::dragEvent(const akEV::TouchEvent& event)
{
    // The finger is followed by its ID, so another finger on the screen cannot take over the drag.
    mTrackedTouch = event.find(mTrackedTouch->getID());
    if (!mTrackedTouch || !mControls)
        return;
    const akEV::Point position = mTrackedTouch->getPosition();
    const akEV::Point previous = mTrackedTouch->getPreviousPosition();
    vxLinear::Vector2 velocity(position.x - previous.x, position.y - previous.y);
    const bool moved = std::abs(velocity.mX) > 1e-12 || std::abs(velocity.mY) > 1e-12;
    const double interval = mTouchState.getInterval(*mTrackedTouch);
    // A move with no time between two records has no speed: it leaves the
    // fling as it was rather than making it infinite.
    if (!moved || interval > 0) {
        if (moved) {
            velocity.mX /= interval;
            velocity.mY /= interval;
        }
        // A running average in pixels per second: from rest, two moves at 500 give 200 and then
        // 320. Events without movement count as speed 0, so a finger that rests before lifting
        // loses its fling: 320 falls to 192, 115 and 69, which is below the minimum.
        mFlingVelocity = vxLinear::Vector2(kFlingSmoothing * mFlingVelocity.mX + (1 - kFlingSmoothing) * velocity.mX,
                                           kFlingSmoothing * mFlingVelocity.mY + (1 - kFlingSmoothing) * velocity.mY);
    }
    if (!mTrackedTouch->isDone()) {
        mControls->update(position);
        mControls->applyToDataModel();
        return;
    }
    // The last position goes to the document camera before the fling is made, since the fling is
    // given no camera and carries on from the document's.
    mControls->end(position);
    mControls->applyToDataModel();
    if (mFlingVelocity.length() > kMinFlingSpeed)
        startAnimation(new CameraMomentum(position.asPoint2(), mFlingVelocity, mPointOfInterest));
}

void CameraEventClient::endInteraction(InteractionType type, const akEV::Event& event)
{
    // The final event is processed first, while the tracked touch, the controls and the velocity
    // it needs still exist. The animation is not reset here, so a fling started by this event goes
    // on.
    this->event(type, event);
    mTrackedTouch = nullptr;
    mControls.reset();
    mDblDragFilter.reset();
    mFlingVelocity = vxLinear::Vector2::zero;
    if (!mTurntableOn)
        return;
    // When the timer fires, resumeTurntable() deletes a fling that is still running; one at 2000
    // pixels per second would last 1 second and is cut at 0.8.
    mResumeTimer = akEV::Timers::current("the camera's turntable").create(kTurntableResumeDelay);
    mResumeTimer->sigFired.addCallback(
        new vxRTB::FunctionArgMember<akEV::Timer*, CameraEventClient>(this, &CameraEventClient::resumeTurntable),
        mSignalClient);
}

// Follows the filter's states: 1 begins the gesture, 2 moves it and 3 ends it; others are ignored.
void CameraEventClient::dblTouchEvent(const akEV::TouchEvent& event)
{
    mDblDragFilter.event(event);
    const int state = mDblDragFilter.getState();
    if (state == 1) {
        // Must come before makeControls(), which copies the point of interest into the new
        // controls.
        setPOIFromPixel(event.getMidpoint().asPoint2(), true);
        mControls = makeControls(CameraControls::PanZoomTwist);
        if (mControls)
            mControls->start(mDblDragFilter.getTouch1()->getPosition(), mDblDragFilter.getTouch2()->getPosition());
        return;
    }
    if ((state != 2 && state != 3) || !mControls)
        return;
    const akEV::Point p0 = mDblDragFilter.getTouch1()->getPosition();
    const akEV::Point p1 = mDblDragFilter.getTouch2()->getPosition();
    if (state == 2) {
        mControls->update(p0, p1);
        mControls->applyToDataModel();
    } else {
        mControls->end(p0, p1);
        mControls->applyToDataModel();
        // After the view has moved, the point is picked again at the middle of the screen, so the
        // next tumble turns about what is now in view.
        setViewportCenterPOI();
    }
}

// Starts from the document camera as it is now; null without one, which callers check. Without a
// valid point the controls keep their default, the origin.
std::unique_ptr<CameraControls> CameraEventClient::makeControls(int type) const
{
    const akDMD::Camera* camera = akSupport::ci().get<akDMD::Camera>();
    if (!camera)
        return nullptr;
    auto controls = std::make_unique<CameraControls>(CameraControls::Type(type), camera->get());
    if (mPointOfInterestValid)
        controls->setPointOfInterest(mPointOfInterest);
    return controls;
}

// Switching off also ends a running fling, as both use mAnimation.
void CameraEventClient::turntable(bool on)
{
    mTurntableOn = on;
    if (on) {
        resumeTurntable(nullptr);
    } else {
        mResumeTimer.reset();
        mAnimation.reset();
    }
}

// The rate is stored for the next turntable and passed to a running one; the cast leaves a fling
// alone.
void CameraEventClient::rpm(double rpm)
{
    mRpm = rpm;
    if (auto* turntable = dynamic_cast<CameraTurntable*>(mAnimation.get()))
        turntable->rpm(rpm);
}

void CameraEventClient::resumeTurntable(akEV::Timer*)
{
    mResumeTimer.reset();
    // The old animation is removed before the new one is constructed, because an animation starts
    // in its constructor and two would otherwise drive the camera at once.
    mAnimation.reset();
    startAnimation(new CameraTurntable(mRpm));
}

void CameraEventClient::onAnimationDone(CameraAnimation*)
{
    mAnimation.reset();
}

void CameraEventClient::startAnimation(CameraAnimation* animation)
{
    mAnimation.reset(animation);
    // With a listener, an animation that ends leaves its deletion to onAnimationDone(); without
    // one it would delete itself while mAnimation still points to it.
    animation->sigDone.addCallback(
        new vxRTB::FunctionArgMember<CameraAnimation*, CameraEventClient>(this, &CameraEventClient::onAnimationDone),
        mSignalClient);
}

// The origin counts as no point. Controls made afterwards still turn about it, since it is their
// default.
void CameraEventClient::setPOI(const vxLinear::Point& point)
{
    mPointOfInterest = point;
    mPointOfInterestValid = !(point == vxLinear::Point::origin);
}

// Tries the sculpt mesh, or the skeleton when there is no sculpt mesh to hit. With `fallback` a
// miss still gives a point: on the plane through the scene centre, or the skeleton's closest to
// the ray. With neither object the old point and its flag stay; a miss without fallback clears
// just the flag.
void CameraEventClient::setPOIFromPixel(const vxLinear::Point2& pixel, bool fallback)
{
    const akDMD::Camera* cameraAttribute = akSupport::ci().get<akDMD::Camera>();
    if (!cameraAttribute)
        return;
    const vxGeom::Camera& camera = cameraAttribute->get();
    const akDMD::SculptMesh* sculpt = akDMA::findSculptMesh();
    const akDMD::Skeleton* skeleton = akDMD::findSkeleton();
    vxLinear::Point point;
    bool found = false;
    if (sculpt && sculpt->mesh()) {
        vxLinear::Normal normal;
        akSCP::GlobalIndex index;
        found = akSCP::intersect(*sculpt->mesh(), camera, pixel, point, normal, index);
        if (!found && fallback) {
            point = pointOnScenePlane(camera, pixel);
            found = true;
        }
    } else if (skeleton) {
        found = akDMA::impMeshIntersect(skeleton, pixel, point) ||
                (fallback && akDMA::skelClosestPointOnRay(skeleton, pixel, point));
    } else {
        return;
    }
    mPointOfInterestValid = found;
    if (found)
        mPointOfInterest = withinScene(point);
}

void CameraEventClient::setViewportCenterPOI()
{
    const akDMD::Camera* camera = akSupport::ci().get<akDMD::Camera>();
    if (!camera)
        return;
    vxGeom::Viewport viewport;
    camera->get().getViewport(viewport);
    vxLinear::Point2 centre;
    viewport.getCenter(centre);
    setPOIFromPixel(centre, false);
    // Nothing was hit in the middle, so the scene centre serves, which is the origin for an empty
    // scene.
    if (!mPointOfInterestValid) {
        mPointOfInterest = sceneCenter();
        mPointOfInterestValid = true;
    }
}

}  // namespace akUI
