// vxGeom::Camera, how the scene is seen: where the eye is, its view volume,
// the pixel rectangle it draws into, and the matrices and screen questions
// that drawing and picking derive from them.
//
// Points are row vectors (p × M), so composites read in the order they apply:
// world-to-clip = world-to-eye × eye-to-clip. The eye looks down its −z axis
// with y up; the rows of eye-to-world are the right, up and backward
// directions and the eye position.
#pragma once

#include "Components/Base/Linear/vxLinearAffineMatrix.h"
#include "Components/Base/RuntimeBinding/vxRTBSignal.h"
#include "Components/Geometry/defn/spatial/vxGeomEyeSpaceFrustum.h"
#include "Components/Geometry/defn/spatial/vxGeomViewport.h"

namespace vxLinear {
struct Line;
struct ParamLine;
struct ProjMatrix;
struct Range2d;
struct Tuple2;
}  // namespace vxLinear

namespace vxGeom {

class AngleAspect;
struct BoundingBox;

/// A copyable camera value. Setters raise a dirty flag; the owner calls
/// update at the end of an edit, which clears the flag and then emits the
/// changed signal, so listeners hear of one edit once. A copy takes every
/// value and the dirty flag but no listeners; assignment keeps the target's.
/// Nothing fails: a singular world-to-eye or an empty viewport give
/// degenerate numbers, and callers avoid them.
class Camera {
public:
    using ChangedSignal = vxRTB::SignalArg<Camera*>;

    /// Identity world-to-eye, default frustum and viewport, closed far plane, clean.
    Camera() = default;

    const ChangedSignal& getChangedSignal() const { return mChanged; }

    /// Looks from eye at target, with up as near the screen's up as the view
    /// allows. An up parallel to the view direction is the caller's to avoid.
    void setWorldToEye(const vxLinear::Point& target, const vxLinear::Point& eye, const vxLinear::Normal& up);
    /// Stores the matrix and its inverse.
    void setWorldToEye(const vxLinear::AffineMatrix& worldToEye);
    void getWorldToEye(vxLinear::AffineMatrix& m) const { m = mWorldToEye; }
    void getEyeToWorld(vxLinear::AffineMatrix& m) const { m = mEyeToWorld; }

    /// Both store the frustum, and set dirty only when it differs from the
    /// old one by EyeSpaceFrustum::operator==.
    void setFrustum(const AngleAspect& aa);
    void setFrustum(const EyeSpaceFrustum& frustum);
    void getFrustum(AngleAspect& aa) const;
    void getFrustum(EyeSpaceFrustum& frustum) const { frustum = mFrustum; }

    /// Does nothing for a viewport equal by Viewport::operator==.
    void setViewport(const Viewport& viewport);
    void getViewport(Viewport& viewport) const { viewport = mViewport; }

    /// Fits near and far, keeping the angle of view, to the depths of the
    /// box's corners: far 1% beyond the farthest, near 1% before the nearest
    /// but no closer than far / 2048 and 0.001. An invalid box changes nothing.
    void setNearFar(const BoundingBox& box);

    /// Puts the far plane of the projection matrices at infinity.
    void setOpenFrustum(bool open);
    bool getOpenFrustum() const { return mOpenFrustum; }

    bool isDirty() const { return mDirty; }
    /// When dirty: clears the flag, then emits the changed signal.
    void update();

    void getEyeToClip(vxLinear::ProjMatrix& m) const;
    void getWorldToClip(vxLinear::ProjMatrix& m) const;
    /// World to viewport pixels (x, y) and window depth (z).
    void getWorldToViewport(vxLinear::ProjMatrix& m) const;
    void getViewportToWorld(vxLinear::ProjMatrix& m) const;
    /// World to clip space in which the square of half-size `halfSize`
    /// pixels around `p` fills the normalised view volume.
    void getPickMatrix(const vxLinear::Point2& p, vxLinear::ProjMatrix& m, double halfSize) const;
    /// The same for a pixel rectangle; the far plane is always closed.
    void getPickMatrixImpl(const vxLinear::Range2d& rect, vxLinear::ProjMatrix& m) const;

    /// The distance from the eye along the view direction; −1 behind the eye.
    double screenDepthAtPoint(const vxLinear::Point& p) const;
    void getViewVector(vxLinear::Normal& n) const { n = getViewVector(); }
    vxLinear::Normal getViewVector() const;
    vxLinear::Normal getRightVector() const;
    vxLinear::Normal getUpVector() const;
    void getEyeLocation(vxLinear::Point& p) const { p = getEyeLocation(); }
    vxLinear::Point getEyeLocation() const;

    /// The world ray through a point of the view, (0, 0) at its lower left and
    /// (1, 1) at its upper right: from the eye through the near plane, or for
    /// an orthographic camera from the near plane along the view direction.
    void getWorldSpaceRay(const vxLinear::Tuple2& viewPoint, vxLinear::Line& ray) const;
    /// The same for a point in viewport pixels.
    void getWorldSpaceRay(const vxLinear::Point2& pixel, vxLinear::Line& ray) const;
    /// The part of the ray through a pixel from the near plane (t = 0) to the
    /// far plane (t = 1).
    vxLinear::ParamLine getWorldSpaceRay(const vxLinear::Point2& pixel) const;

    /// The world plane facing the eye at an eye depth, parameters (0, 0) to
    /// (1, 1) spanning the view there.
    void getScreenAlignedPlaneAtDepth(double depth, vxLinear::ParamPlane& plane) const;
    void getScreenAlignedFarPlane(vxLinear::ParamPlane& plane) const;

    /// The world point at a viewport position and a depth in the viewport's
    /// depth range, as project gives them.
    void getWorldSpacePoint(const vxLinear::Point2& pixel, double depth, vxLinear::Point& p) const;
    /// Viewport pixels and window depth of a world point; true when it lies
    /// in the view volume (beyond the far plane counts only with testFar).
    /// Outside, a perspective camera leaves `out` alone; an orthographic one
    /// fills it all the same.
    bool project(const vxLinear::Point& p, vxLinear::Point& out, bool testFar) const;

    /// The frustum's height at an eye depth × factor / viewport height: with
    /// factor 1, the world size of a pixel at that depth.
    double pixelScaleForDepth(double depth, double factor) const;
    /// The distance in pixels between the projections of two points; false,
    /// with the largest double, when either lies outside the view.
    bool pixelDistance(const vxLinear::Point& a, const vxLinear::Point& b, double& distance) const;

private:
    ChangedSignal mChanged;  // a copy starts without connections, as a camera copy must
    Viewport mViewport;
    EyeSpaceFrustum mFrustum;
    vxLinear::AffineMatrix mWorldToEye;
    vxLinear::AffineMatrix mEyeToWorld;
    bool mOpenFrustum = false;
    bool mDirty = false;
};

}  // namespace vxGeom
