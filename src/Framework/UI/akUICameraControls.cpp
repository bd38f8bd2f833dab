/*
 * Turns finger positions into camera positions and computes the views that frame the scene. The
 * constructor and start() record the camera and pixels a gesture begins with; update() then picks
 * the routine for the gesture type, which gives the working camera a new eye, target and up, and
 * applyToDataModel() hands the result to the document. Tumble, Pan and Zoom scale the drag by the
 * viewport size, while PanZoomTwist intersects finger rays with a plane through the point of
 * interest and smooths its angle and distance. The view functions at the end read the scene, the
 * selection and the document camera and return a world-to-eye without applying it.
 */
#include "Framework/UI/akUICameraControls.h"

#include <algorithm>
#include <cmath>

#include "Components/Base/Linear/impl/vxLinear.h"
#include "Components/Base/Linear/vxLinearIntersect.h"
#include "Components/Base/Linear/vxLinearLine.h"
#include "Components/Base/Linear/vxLinearPlane.h"
#include "Components/Base/Linear/vxLinearTolerance.h"
#include "Components/Geometry/defn/spatial/vxGeomAngleAspect.h"
#include "Components/Geometry/defn/spatial/vxGeomViewport.h"
#include "Framework/DataModel/defn/Attributes/akDMDCamera.h"
#include "Framework/DataModel/defn/akDMDTypedMod.h"
#include "Framework/DataModel/gui/selection/akDMGSelectionBoundingBox.h"
#include "Framework/DataModel/gui/selection/akDMGSelectionSet.h"
#include "Framework/Graphics/Scene/akGRDefault3DScene.h"
#include "Framework/Graphics/Scene/akGRDrawItemScene.h"
#include "Framework/Graphics/akGRDrawSystem.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Support/akSupportDebugPrint.h"

namespace akUI {

namespace {

using vxLinear::Normal;
using vxLinear::Point;
using vxLinear::Vector;

// Rows by sample count: the weights of the newest samples first, then the divisor.
constexpr double kSmoothingWeights[4][5] = {
    {4, 0, 0, 0, 4},
    {5, 3, 0, 0, 8},
    {8, 5, 3, 0, 16},
    {6, 4, 3, 3, 16},
};

// Zooming out in getZoomTranslation ends at this multiple of the fit distance, twice the 1.1 of
// the framing views.
constexpr double kZoomFitFactor = 2.2;
// Upper limit for a pinch: 2.2 / 0.75 is about 2.93, a third farther out than the end of the plain
// zoom.
constexpr double kPinchFitFactor = 2.2 / 0.75;

akEV::Point midpoint(const akEV::Point& a, const akEV::Point& b)
{
    return akEV::Point{(a.x + b.x) / 2, (a.y + b.y) / 2};
}

// Per axis in single precision, as the box holds it.
Point boxCenter(const vxGeom::BoundingBox& box)
{
    return Point((box.mMin[0] + box.mMax[0]) * 0.5f, (box.mMin[1] + box.mMax[1]) * 0.5f,
                 (box.mMin[2] + box.mMax[2]) * 0.5f);
}

double sceneRadius()
{
    return sceneBoundingBox().diagonalLength() * 0.5;
}

vxLinear::Line rayThrough(const vxGeom::Camera& camera, const akEV::Point& p)
{
    vxLinear::Line ray;
    camera.getWorldSpaceRay(p.asPoint2(), ray);
    return ray;
}

Point onPlane(const vxLinear::Line& ray, const vxLinear::Plane& plane)
{
    bool ok = false;
    return vxLinear::intersect(ray, plane, ok, vxLinear::perpendicular2Tol);
}

// A call without the document's camera frames with a default one.
vxGeom::Camera documentCamera()
{
    const akDMD::Camera* camera = akSupport::ci().get<akDMD::Camera>();
    return camera ? camera->get() : vxGeom::Camera();
}

}  // namespace

// mNext is the slot to write next, so the newest sample sits just before it and a fifth sample
// overwrites the oldest.
void CameraControls::SampleRing::add(double sample)
{
    mSamples[mNext] = sample;
    mNext = (mNext + 1) % 4;
    mCount = std::min(mCount + 1, 4);
}

// The row is chosen by the sample count, so the weights add up to the divisor before the ring is
// full too. Samples 10 then 20 give (5 * 20 + 3 * 10) / 8 = 16.25; an empty ring gives 0.
double CameraControls::SampleRing::smoothed() const
{
    if (mCount == 0)
        return 0;
    const double* row = kSmoothingWeights[mCount - 1];
    double sum = 0;
    // The + 8 keeps the index from going negative: with mNext 0 and i 3 it is (0 - 1 - 3 + 8) % 4
    // = 0.
    for (int i = 0; i < mCount; ++i)
        sum += row[i] * mSamples[(mNext - 1 - i + 8) % 4];
    return sum / row[4];
}

// Fixes the frame that later steps are measured from. Multiplying by 1.0 turns a unit Normal into
// a Vector, so the target lies one unit ahead of the eye. Members initialise in declaration order,
// so mStartEye must stay declared before mStartTarget.
CameraControls::CameraControls(Type type, const vxGeom::Camera& camera)
    : mType(type),
      mCamera(camera),
      mStartEye(camera.getEyeLocation()),
      mStartTarget(mStartEye + camera.getViewVector() * 1.0),
      mStartUp(camera.getUpVector() * 1.0),
      mStartRight(camera.getRightVector() * 1.0),
      mTumbleAxis(Normal::z * 1.0)
{
}

// start() does not read the point, so the two may be called in either order, but the point must be
// set before the first update() that is to use it.
void CameraControls::setPointOfInterest(const Point& point)
{
    akSupport::DebugPrint trace("setPointOfInterest", akSupport::kDebugHUD);
    trace("setPointOfInterest");
    mPointOfInterest = point;
}

// Empties the smoothing rings so that no sample from before this start weighs in. The start eye,
// target, up and right stay as the constructor took them; the tumble axis becomes the working
// camera's up.
void CameraControls::start(const akEV::Point& p0, const akEV::Point& p1)
{
    mStart0 = p0;
    mStart1 = p1;
    mStartMid = midpoint(p0, p1);
    mTumbleAxis = mCamera.getUpVector() * 1.0;
    mTwistHistory.clear();
    mDistanceHistory.clear();
}

void CameraControls::update(const akEV::Point& p0, const akEV::Point& p1)
{
    switch (mType) {
    case Tumble:
        updateTumble(p0);
        break;
    case Pan:
        updatePan(p0);
        break;
    case Zoom:
        updateZoom(p0);
        break;
    case PanZoom:
        updatePanZoom(p0, p1);
        break;
    case PanZoomTwist:
        updatePanZoomTwist(p0, p1);
        break;
    }
}

void CameraControls::applyToDataModel()
{
    akDMD::Camera* camera = akSupport::ci().get<akDMD::Camera>();
    if (!camera)
        return;
    // The modification is opened before the camera changes and sent after it. Just the
    // world-to-eye is written, so the document camera's other settings are not touched here.
    akDMD::TypedMod<akDMD::Camera> modification(camera);
    vxLinear::AffineMatrix worldToEye;
    mCamera.getWorldToEye(worldToEye);
    camera->setWorldToEye(worldToEye);
    modification.send();
}

void CameraControls::viewportSize(double& width, double& height) const
{
    vxGeom::Viewport viewport;
    mCamera.getViewport(viewport);
    viewport.getSize(width, height);
}

void CameraControls::moveEye(const Point& eye)
{
    mCamera.setWorldToEye(eye + mCamera.getViewVector() * 1.0, eye, mCamera.getUpVector());
    mCamera.update();
}

// Rotates the start frame, not the current one, by the whole drag so far, so steps do not
// accumulate error. A drag across the full viewport is 4 radians; a quarter of the width to the
// right gives 0.25 * -4 = -1 radian about the tumble axis. The translations around the rotations
// keep the point of interest fixed.
void CameraControls::updateTumble(const akEV::Point& p)
{
    double w, h;
    viewportSize(w, h);
    const double horizontal = (p.x - mStart0.x) / w * -4;
    const double vertical = (p.y - mStart0.y) / h * 4;
    vxLinear::AffineMatrix m(1.0);
    m.translate(mPointOfInterest.asVector());
    m.rotate(horizontal, Normal(mTumbleAxis));
    m.rotate(vertical, Normal(mStartRight));
    m.translate(-mPointOfInterest.asVector());
    const Point eye = mStartEye * m;
    const Point target = mStartTarget * m;
    mCamera.setWorldToEye(target, eye, Normal(mStartUp * m));
    mCamera.update();
}

// Scales the drag by the depth of the point of interest along the line of sight, so far scenes pan
// faster. The minus sign moves the eye against the drag and the scene with it: at depth 10, a
// quarter of the width to the right gives 0.25 * -8 = -2 along the right vector.
Vector CameraControls::getPanTranslation(const akEV::Point& a, const akEV::Point& b) const
{
    const vxLinear::Line sight(mCamera.getEyeLocation(), mCamera.getViewVector());
    const double depth = vxLinear::distance(mCamera.getEyeLocation(), vxLinear::project(mPointOfInterest, sight));
    const double k = depth * -0.8;
    double w, h;
    viewportSize(w, h);
    const double dx = (b.x - a.x) / w * k;
    const double dy = (b.y - a.y) / h * k;
    return mCamera.getRightVector() * dx + mCamera.getUpVector() * dy;
}

// The eye shifts across the line of sight and the view direction is kept, so the depth used by
// getPanTranslation stays the same from step to step.
void CameraControls::updatePan(const akEV::Point& p)
{
    moveEye(mStartEye + getPanTranslation(mStart0, p));
}

// Maps the amount to a share s that falls smoothly from 1 at amount 0 to 0 at 2 pi on either side;
// amount 1 gives about 0.895 and amount 2 about 0.64. A positive amount shrinks the start offset
// by s; any other blends the start eye towards a position that frames the whole scene.
Vector CameraControls::getZoomTranslation(double amount) const
{
    double g = std::fabs(amount) * 0.5;
    g += std::sin(g) / 3;
    double half = 0;
    if (g > M_PI)
        half = M_PI / 2;
    else if (g >= 0)
        half = g * 0.5;
    double s = std::cos(half) * std::cos(half);
    if (amount > 0) {
        const Vector offset = mStartEye - mPointOfInterest;
        // Stops the zoom 0.02 units from the point of interest: s times the offset's length cannot
        // fall below that, so the eye neither reaches nor passes the point.
        s = std::max(s, 0.02 / offset.length());
        return offset * s;
    }
    const vxGeom::BoundingBox box = sceneBoundingBox();
    // No scene, no fit position: blending towards an infinitely far one
    // would leave the camera undefined.
    if (!box.isValid())
        return mStartEye - mPointOfInterest;
    const double fit = radiusFitDistance(mCamera, box.diagonalLength() * 0.5, kZoomFitFactor);
    // The far position lies on the current view direction through the box centre, so zooming fully
    // out also centres the scene.
    const Point far = boxCenter(box) - mCamera.getViewVector() * fit;
    const Vector blended = far.asVector() * (1 - s) + mStartEye.asVector() * s;
    return blended - mPointOfInterest.asVector();
}

// Dragging towards larger y zooms in, towards smaller y out; the full viewport height is amount 1.
void CameraControls::updateZoom(const akEV::Point& p)
{
    double w, h;
    viewportSize(w, h);
    moveEye(mPointOfInterest + getZoomTranslation((p.y - mStart0.y) / h));
}

// Fingers 100 pixels farther apart than at the start give zoom amount 1. The zoom yields an offset
// from the point of interest, so the pan is added to that point and not to the start eye.
void CameraControls::updatePanZoom(const akEV::Point& p0, const akEV::Point& p1)
{
    const Vector pan = getPanTranslation(mStartMid, midpoint(p0, p1));
    const double d0 = vxLinear::distance(mStart0.asPoint2(), mStart1.asPoint2());
    const double d1 = vxLinear::distance(p0.asPoint2(), p1.asPoint2());
    moveEye(mPointOfInterest + pan + getZoomTranslation((d1 - d0) * 0.01));
}

// Start midpoint minus current midpoint, both projected onto the plane through the point of
// interest: moving the eye by this carries the touched spot along under the fingers.
Vector CameraControls::getPanTranslationGeom(const akEV::Point& p, const Normal& normal) const
{
    const vxLinear::Plane plane(mPointOfInterest, normal);
    return onPlane(rayThrough(mCamera, mStartMid), plane) - onPlane(rayThrough(mCamera, p), plane);
}

// Finds the distance at which the world length between the first finger and the midpoint at the
// start fills the angle those two span now. With a length of 1, an angle of 0.1 radians gives
// about 9.97 and 0.2 about 4.93, so spreading the fingers brings the eye closer. It adds a sample
// to the ring, so call it once per step.
Vector CameraControls::getZoomTranslationGeom(const akEV::Point& p0, const akEV::Point& p1, const Normal&)
{
    vxGeom::Camera startCamera = mCamera;
    // The working camera has moved since the start, so the start pixels need a camera put back
    // into the start frame.
    startCamera.setWorldToEye(mStartTarget, mStartEye, Normal(mStartUp));
    startCamera.update();
    const vxLinear::Plane startPlane(mPointOfInterest, Normal(mStartTarget - mStartEye));
    const double span = vxLinear::distance(onPlane(rayThrough(startCamera, mStart0), startPlane),
                                           onPlane(rayThrough(startCamera, mStartMid), startPlane));
    const double alpha =
        vxLinear::angle(rayThrough(mCamera, p0).mDirection, rayThrough(mCamera, midpoint(p0, p1)).mDirection);
    double d = span / std::tan(alpha);
    const double limit = radiusFitDistance(mCamera, sceneRadius(), kPinchFitFactor);
    // Fingers on one spot make the angle 0: the division gives infinity, or NaN when the start
    // length is 0 too, and both end at the limit. std::min alone would not reliably catch NaN.
    d = std::isnan(d) ? limit : std::min(d, limit);
    mDistanceHistory.add(d);
    return Normal(mStartEye - mPointOfInterest) * mDistanceHistory.smoothed();
}

// Pan and zoom are computed from the working camera before it is changed at the end. The view
// direction is kept, and the twist turns just the up vector.
void CameraControls::updatePanZoomTwist(const akEV::Point& p0, const akEV::Point& p1)
{
    const akEV::Point m = midpoint(p0, p1);
    const vxLinear::Vector2 before = mStart1.asPoint2() - mStart0.asPoint2();
    const vxLinear::Vector2 now = p1.asPoint2() - p0.asPoint2();
    mTwistHistory.add(vxLinear::signedAngle(before, now));
    const double twist = mTwistHistory.smoothed();
    const Point eye = mCamera.getEyeLocation();
    const Normal view = mCamera.getViewVector();
    vxLinear::AffineMatrix roll(1.0);
    roll.rotate(twist, vxLinear::Line(eye, mPointOfInterest));
    const Vector pan = getPanTranslationGeom(m, view);
    const Vector zoom = getZoomTranslationGeom(p0, p1, view);
    const Point newEye = mPointOfInterest + pan + zoom;
    // The twist is the total since the start, so it is applied to the start up; applying it to the
    // current up would add it again at each step.
    mCamera.setWorldToEye(newEye + view * 1.0, newEye, Normal(mStartUp * roll));
    mCamera.update();
}

vxGeom::BoundingBox sceneBoundingBox()
{
    vxGeom::BoundingBox box;
    // Set first, so that the early return and a scene of another kind both hand back an invalid
    // box, which callers test with isValid().
    box.setInvalid();
    akGR::DrawSystem* drawSystem = akSupport::ci().get<akGR::DrawSystem>();
    if (!drawSystem)
        return box;
    vx::Reference<akGR::Scene> scene = drawSystem->getActiveScene();
    if (auto* items = dynamic_cast<akGR::DrawItemScene*>(scene.get()))
        items->getBoundingBox(box, &akGR::filterNonDataModel);
    return box;
}

Point sceneCenter()
{
    const vxGeom::BoundingBox box = sceneBoundingBox();
    if (!box.isValid())
        return Point::origin;
    return boxCenter(box);
}

// The distance at which the radius, held across the line of sight, fills half the view. An aspect
// ratio below 1 narrows the angle to the smaller side: radius 1, factor 1 and a 90 degree angle
// give 1 at aspect 1 but 2 at aspect 0.5.
double radiusFitDistance(const vxGeom::Camera& camera, double radius, double factor)
{
    vxGeom::AngleAspect frustum;
    camera.getFrustum(frustum);
    double angle = frustum.getAngleOfViewRad();
    const double aspect = frustum.getAspectRatio();
    if (aspect < 1)
        angle = 2 * std::atan(aspect * std::tan(angle / 2));
    return radius * factor / std::tan(angle / 2);
}

vxLinear::AffineMatrix computeHomeView()
{
    const Point eye(1, 2.5, 4);
    const Vector d = Point::origin - eye;
    // The double cross product leaves the part of Z that is perpendicular to the view: d = (-1,
    // -2.5, -4) gives (-4, -10, 7.25), whose dot product with d is 0.
    const Vector up = vxLinear::cross(vxLinear::cross(d, Normal::z * 1.0), d);
    vxGeom::Camera camera;
    camera.setWorldToEye(Point::origin, eye, Normal(up));
    vxLinear::AffineMatrix worldToEye;
    camera.getWorldToEye(worldToEye);
    return worldToEye;
}

vxLinear::AffineMatrix computeRecomposition(bool useSelection)
{
    const vxGeom::Camera camera = documentCamera();
    vxLinear::AffineMatrix worldToEye;
    camera.getWorldToEye(worldToEye);
    vxGeom::BoundingBox box = sceneBoundingBox();
    if (!box.isValid() || box.diagonalLength() < vxLinear::epsilonTolFlt)
        return worldToEye;
    double radius = box.diagonalLength() * 0.5;
    const akDMG::SelectionSet* selection = akSupport::ci().get<akDMG::SelectionSet>();
    if (useSelection && selection && !selection->empty()) {
        vxGeom::BoundingBox selected;
        selected = akDMG::getBoundingBox(*selection);
        if (selected.isValid()) {
            selected.scale(3);
            selected.clipTo(box);
            const double selectedRadius = selected.diagonalLength() * 0.5;
            // A selection that is almost a point would pull the eye right onto it, so a quarter of
            // the scene's radius is used instead.
            radius = selectedRadius > 1e-6 ? selectedRadius : radius / 4;
            box = selected;
        }
    }
    const Point center = boxCenter(box);
    const Point eye = camera.getEyeLocation();
    const Normal view = camera.getViewVector();
    const double fit = radiusFitDistance(camera, radius, 1.1);
    // The foot of the perpendicular from the box centre to the line of sight.
    const Point onSight = eye + view * dot(view, center - eye);
    const double offSight = (center - onSight).length();
    Point newEye;
    // Here the line of sight passes too far from the centre to hold an eye at the fit distance, so
    // the eye goes onto the line from the centre to the old eye.
    if (fit <= offSight) {
        newEye = center - Normal(center - eye) * fit;
    } else {
        // Pythagoras keeps the eye on the old line of sight at exactly the fit distance: fit 5 and
        // offset 3 put it 4 behind the foot point.
        newEye = onSight - view * std::sqrt(fit * fit - offSight * offSight);
    }
    const Normal direction(center - newEye);
    const Normal up(vxLinear::cross(Normal(vxLinear::cross(direction, Normal::z)), direction));
    vxGeom::Camera framing;
    framing.setWorldToEye(center, newEye, up);
    framing.getWorldToEye(worldToEye);
    return worldToEye;
}

vxLinear::AffineMatrix computeViewAndFit(const Normal& direction)
{
    const vxGeom::Camera camera = documentCamera();
    vxLinear::AffineMatrix turn(1.0);
    turn.rotate(camera.getViewVector(), direction);
    // The document camera's up is carried along with the turn of the view and then snapped to the
    // nearest signed axis, so the view comes out square to the world.
    const Normal axisUp = vxLinear::dominantAxisSigned(camera.getUpVector().asVector() * turn);
    vxGeom::BoundingBox box = sceneBoundingBox();
    const akDMG::SelectionSet* selection = akSupport::ci().get<akDMG::SelectionSet>();
    if (selection && !selection->empty())
        box = akDMG::getBoundingBox(*selection);
    if (!box.isValid())
        return computeHomeView();
    const Point target = boxCenter(box);
    const Point eye = target - direction * radiusFitDistance(camera, box.diagonalLength() * 0.5, 1.1);
    vxGeom::Camera framing;
    const double distance = vxLinear::distance(target, eye);
    // A box of zero size puts the eye on the target, which gives no view direction; the default
    // camera's world-to-eye is then returned.
    if (distance != 0 && !std::isnan(distance)) {
        // World Z is the up hint unless the view, the turned up axis and Z
        // lie in one plane (looking straight down or up, or a side view whose
        // turned up axis is Z or -Z): then the turned up axis stays up.
        const Normal side(vxLinear::cross(direction, axisUp));
        const bool zFits = std::fabs(vxLinear::dot(side, Normal::z)) >= vxLinear::epsilonTol;
        framing.setWorldToEye(target, eye, zFits ? Normal::z : axisUp);
    }
    vxLinear::AffineMatrix worldToEye;
    framing.getWorldToEye(worldToEye);
    return worldToEye;
}

}  // namespace akUI
