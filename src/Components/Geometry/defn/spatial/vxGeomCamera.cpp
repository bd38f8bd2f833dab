/*
 * Holds a world-to-eye transform with its inverse, a frustum and a viewport, and derives from them
 * the matrices, rays, planes and pixel measures of a view. Points multiply matrices from the left,
 * so products read in the order world, eye, clip, viewport. Setters mark the camera dirty, and
 * update then sends one notice for however many changes came before it. The matrices are built
 * from the current state on each call, so queries do not have to wait for update.
 */
#include "Components/Geometry/defn/spatial/vxGeomCamera.h"

#include "Components/Base/Linear/impl/vxLinear.h"
#include "Components/Base/Linear/vxLinearAffineMatrix2.h"
#include "Components/Base/Linear/vxLinearIntersect.h"
#include "Components/Base/Linear/vxLinearLine.h"
#include "Components/Base/Linear/vxLinearPlane.h"
#include "Components/Base/Linear/vxLinearPointFlt.h"
#include "Components/Base/Linear/vxLinearProjMatrix.h"
#include "Components/Base/Linear/vxLinearRange.h"
#include "Components/Base/Linear/vxLinearTuple2.h"
#include "Components/Geometry/defn/spatial/vxGeomAngleAspect.h"
#include "Components/Geometry/defn/spatial/vxGeomBoundingBox.h"

#include <algorithm>
#include <cfloat>

namespace vxGeom {

void Camera::setWorldToEye(const vxLinear::Point& target, const vxLinear::Point& eye, const vxLinear::Normal& up)
{
    // The up vector need not be perpendicular to the view, as u is rebuilt from r and f. It must
    // not be parallel to the view, and target must differ from eye, or a cross product vanishes
    // and leaves no direction.
    const vxLinear::Normal f(target - eye);
    const vxLinear::Normal r(vxLinear::cross(f, up));
    const vxLinear::Normal u(vxLinear::cross(r, f));
    // r, u and −f become the columns, so the eye looks down −z with r as x and u as y.
    vxLinear::AffineMatrix m;
    for (int i = 0; i < 3; ++i) {
        m.m[i][0] = r[i];
        m.m[i][1] = u[i];
        m.m[i][2] = -f[i];
    }
    m.translate(-eye.asVector());
    setWorldToEye(m);
}

void Camera::setWorldToEye(const vxLinear::AffineMatrix& worldToEye)
{
    // Both directions are stored together and must stay inverses: the clip matrices use
    // mWorldToEye, while the eye location, axes and planes use mEyeToWorld. The given matrix must
    // therefore be invertible.
    mWorldToEye = worldToEye;
    mEyeToWorld = worldToEye.inverse();
    mDirty = true;
}

void Camera::setFrustum(const AngleAspect& aa)
{
    EyeSpaceFrustum frustum;
    aa.getEyeSpaceFrustum(frustum);
    setFrustum(frustum);
}

void Camera::setFrustum(const EyeSpaceFrustum& frustum)
{
    // Has to be compared before the assignment below. A difference within the tolerance is stored
    // without marking the camera dirty, so it causes no notice by itself.
    if (!(frustum == mFrustum))
        mDirty = true;
    // Stored even when equal, so tolerance-sized differences are not lost.
    mFrustum = frustum;
}

void Camera::getFrustum(AngleAspect& aa) const
{
    mFrustum.getAngleAspect(aa);
}

void Camera::setViewport(const Viewport& viewport)
{
    if (viewport == mViewport)
        return;
    mViewport = viewport;
    mDirty = true;
}

void Camera::setNearFar(const BoundingBox& box)
{
    // The corners of an invalid box lie at ±FLT_MAX and would ruin the depth range.
    if (!box.isValid())
        return;
    // Depths from 10 to 100 give far 101 and near 9.9. If one corner is behind the eye, smallest
    // becomes -1 and near falls back to 101 / 2048, about 0.049.
    double smallest = DBL_MAX, largest = 0.0;
    for (int c = 0; c < 8; ++c) {
        vxLinear::PointFlt corner;
        box.getPoint(c, corner);
        const double depth = screenDepthAtPoint(vxLinear::Point(corner));
        smallest = std::min(smallest, depth);
        largest = std::max(largest, depth);
    }
    double farDist = largest * 1.01;
    // Reached when the box lies wholly behind the eye or at it, since largest then stays near 0.
    if (farDist < vxLinear::epsilonTol)
        farDist = 1.0;
    // The floor keeps depth precision usable and covers corners behind the eye (depth −1).
    const double nearDist = std::max(smallest * 0.99, std::max(farDist / 2048.0, 0.001));
    if (nearDist != mFrustum.getNearDist() || farDist != mFrustum.getFarDist()) {
        mFrustum.setDepthRange(nearDist, farDist, true);
        mDirty = true;
    }
}

void Camera::setOpenFrustum(bool open)
{
    if (open != mOpenFrustum)
        mDirty = true;
    mOpenFrustum = open;
}

void Camera::update()
{
    if (!mDirty)
        return;
    // Cleared first, so a listener that changes the camera leaves it dirty for the next update.
    mDirty = false;
    mChanged.send(this);
}

void Camera::getEyeToClip(vxLinear::ProjMatrix& m) const
{
    mFrustum.getMatrix(m, mOpenFrustum);
}

void Camera::getWorldToClip(vxLinear::ProjMatrix& m) const
{
    vxLinear::ProjMatrix eyeToClip;
    getEyeToClip(eyeToClip);
    // The factors cannot be swapped: the left one acts on the point first.
    m = vxLinear::ProjMatrix(mWorldToEye) * eyeToClip;
}

void Camera::getWorldToViewport(vxLinear::ProjMatrix& m) const
{
    vxLinear::ProjMatrix worldToClip;
    getWorldToClip(worldToClip);
    vxLinear::AffineMatrix view;
    mViewport.getViewTransform(view);
    m = worldToClip * vxLinear::ProjMatrix(view);
}

void Camera::getViewportToWorld(vxLinear::ProjMatrix& m) const
{
    getWorldToViewport(m);
    m = m.inverse();
}

void Camera::getPickMatrix(const vxLinear::Point2& p, vxLinear::ProjMatrix& m, double halfSize) const
{
    // The square reaches halfSize to each side: the point (100, 50) with halfSize 3 gives the
    // rectangle (97, 47) to (103, 53).
    getPickMatrixImpl(vxLinear::Range2d(p.mX - halfSize, p.mY - halfSize, p.mX + halfSize, p.mY + halfSize), m);
}

void Camera::getPickMatrixImpl(const vxLinear::Range2d& rect, vxLinear::ProjMatrix& m) const
{
    vxLinear::ProjMatrix eyeToClip;
    // Passes false instead of going through getEyeToClip, so mOpenFrustum has no effect on
    // picking.
    mFrustum.getMatrix(eyeToClip, false);
    vxLinear::AffineMatrix pick;
    mViewport.getPickTransform(rect, pick);
    m = vxLinear::ProjMatrix(mWorldToEye) * eyeToClip * vxLinear::ProjMatrix(pick);
}

double Camera::screenDepthAtPoint(const vxLinear::Point& p) const
{
    const vxLinear::Point e = getEyeLocation();
    const vxLinear::Vector d = getViewVector().asVector();
    // Measures along the view axis, not straight to the point: from an eye at the origin looking
    // down -z, the point (3, 4, -10) has depth 10. Points behind the eye all return -1, which
    // setNearFar relies on.
    const double t = vxLinear::projectParam(p, vxLinear::ParamLine(e, d));
    if (t < 0.0)
        return -1.0;
    return (d * t).length();
}

vxLinear::Normal Camera::getViewVector() const
{
    // The eye looks down its own -z axis, so the z axis of the inverse transform is negated.
    return vxLinear::Normal(-mEyeToWorld.getZ());
}
vxLinear::Normal Camera::getRightVector() const
{
    return vxLinear::Normal(mEyeToWorld.getX());
}
vxLinear::Normal Camera::getUpVector() const
{
    return vxLinear::Normal(mEyeToWorld.getY());
}
vxLinear::Point Camera::getEyeLocation() const
{
    // The eye is the origin of eye space, so the translation of the inverse transform is its place
    // in the world.
    return mEyeToWorld.getTranslate().asPoint();
}

void Camera::getWorldSpaceRay(const vxLinear::Tuple2& viewPoint, vxLinear::Line& ray) const
{
    vxLinear::ParamPlane nearPlane;
    getScreenAlignedPlaneAtDepth(mFrustum.getNearDist(), nearPlane);
    // The view point is given as fractions across the near plane, with (0.5, 0.5) in the middle.
    // Orthographic rays start at q and run parallel to the view; perspective rays start at the eye
    // and pass through q.
    const vxLinear::Point q = nearPlane.eval(viewPoint.mFirst, viewPoint.mSecond);
    if (mFrustum.getOrthographic()) {
        ray = vxLinear::Line(q, getViewVector());
    } else {
        const vxLinear::Point eye = getEyeLocation();
        ray = vxLinear::Line(eye, q - eye);
    }
}

void Camera::getWorldSpaceRay(const vxLinear::Point2& pixel, vxLinear::Line& ray) const
{
    vxLinear::AffineMatrix2 toNdc;
    mViewport.getInverseViewTransform(toNdc);
    const vxLinear::Point2 ndc = pixel * toNdc;
    // Maps -1..1 to the 0..1 fractions the other overload takes: -1 becomes 0, 0 becomes 0.5 and 1
    // stays 1.
    getWorldSpaceRay(vxLinear::Tuple2((ndc.mX + 1.0) * 0.5, (ndc.mY + 1.0) * 0.5), ray);
}

vxLinear::ParamLine Camera::getWorldSpaceRay(const vxLinear::Point2& pixel) const
{
    vxLinear::Line ray;
    getWorldSpaceRay(pixel, ray);
    // Cuts the unbounded ray at the near and far planes and builds the result from the two hits,
    // near one first.
    vxLinear::ParamPlane nearPlane, farPlane;
    getScreenAlignedPlaneAtDepth(mFrustum.getNearDist(), nearPlane);
    getScreenAlignedFarPlane(farPlane);
    bool ok;
    const vxLinear::Point nearHit =
        vxLinear::intersect(ray, vxLinear::Plane(nearPlane), ok, vxLinear::perpendicular2Tol);
    const vxLinear::Point farHit = vxLinear::intersect(ray, vxLinear::Plane(farPlane), ok, vxLinear::perpendicular2Tol);
    return vxLinear::ParamLine(nearHit, farHit);
}

void Camera::getScreenAlignedPlaneAtDepth(double depth, vxLinear::ParamPlane& plane) const
{
    vxLinear::ParamPlane eyePlane;
    mFrustum.getPlaneAtDepth(depth, eyePlane);
    // The frustum knows its planes in eye space alone, so the plane is carried into the world by
    // the inverse transform.
    plane = eyePlane * mEyeToWorld;
}

void Camera::getScreenAlignedFarPlane(vxLinear::ParamPlane& plane) const
{
    getScreenAlignedPlaneAtDepth(mFrustum.getFarDist(), plane);
}

void Camera::getWorldSpacePoint(const vxLinear::Point2& pixel, double depth, vxLinear::Point& p) const
{
    vxLinear::AffineMatrix toNdc;
    mViewport.getInverseViewTransform(toNdc);
    // The depth is on the scale of the z that project returns, not a distance from the eye as in
    // screenDepthAtPoint, because it goes back through the viewport transform together with the
    // pixel.
    const vxLinear::Point ndc = vxLinear::Point(pixel.mX, pixel.mY, depth) * toNdc;
    vxLinear::ProjMatrix clipToWorld;
    getWorldToClip(clipToWorld);
    clipToWorld.invert();
    p = vxLinear::Point(vxLinear::HPoint(ndc) * clipToWorld);
}

bool Camera::project(const vxLinear::Point& p, vxLinear::Point& out, bool testFar) const
{
    vxLinear::ProjMatrix worldToClip;
    getWorldToClip(worldToClip);
    const vxLinear::HPoint h = p * worldToClip;
    const bool inside = h.insideView(testFar);
    // In a perspective view a point outside leaves `out` untouched, so callers must test the
    // result before using it. An orthographic view fills `out` even when the result is false.
    if (inside || mFrustum.getOrthographic()) {
        vxLinear::AffineMatrix view;
        mViewport.getViewTransform(view);
        out = vxLinear::Point(h) * view;
    }
    return inside;
}

double Camera::pixelScaleForDepth(double depth, double factor) const
{
    double width, height;
    mViewport.getSize(width, height);
    // World length covered by `factor` pixels at this depth: a frustum 10 high there, shown on 500
    // pixels, gives 0.02 for factor 1. The viewport height must not be zero.
    return mFrustum.getHeightAtDepth(depth) * factor / height;
}

bool Camera::pixelDistance(const vxLinear::Point& a, const vxLinear::Point& b, double& distance) const
{
    vxLinear::ProjMatrix worldToClip;
    getWorldToClip(worldToClip);
    const vxLinear::HPoint ha = a * worldToClip;
    const vxLinear::HPoint hb = b * worldToClip;
    // Both points must be in view. DBL_MAX makes a failed measure lose against real distances when
    // a caller looks for the nearest.
    if (!ha.insideView(false) || !hb.insideView(false)) {
        distance = DBL_MAX;
        return false;
    }
    double width, height;
    mViewport.getSize(width, height);
    const vxLinear::Point pa(ha), pb(hb);
    // Clip coordinates span 2 units across the viewport, hence the half: an x difference of 0.5 at
    // width 800 is 200 pixels. The viewport's origin is left out because it cancels in a distance.
    const vxLinear::Point2 sa(pa.mX * width * 0.5, pa.mY * height * 0.5);
    const vxLinear::Point2 sb(pb.mX * width * 0.5, pb.mY * height * 0.5);
    distance = vxLinear::distance(sa, sb);
    return true;
}

}  // namespace vxGeom
