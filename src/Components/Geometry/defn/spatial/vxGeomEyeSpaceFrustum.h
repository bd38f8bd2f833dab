// vxGeom::EyeSpaceFrustum, the view volume in eye space.
//
// Eye space looks down −z with y up; points are row vectors (p × M), so the
// projection matrix is the OpenGL one transposed: clip = (x, y, z, 1) × M.
#pragma once

namespace vxLinear {
struct ProjMatrix;
struct ParamPlane;
struct Tuple2;
}  // namespace vxLinear

namespace vxGeom {

class AngleAspect;

/// A frame rectangle (left, right, bottom, top) at the near distance, the
/// near and far distances, and perspective or orthographic projection. An
/// orthographic frame is the frame at every depth. The default is the frame
/// [−1, 1] × [−1, 1] at near 1, far 100, perspective: a 90-degree view.
class EyeSpaceFrustum {
public:
    EyeSpaceFrustum() = default;

    /// leftBottom is (left, bottom), rightTop is (right, top).
    void setFrame(const vxLinear::Tuple2& leftBottom, const vxLinear::Tuple2& rightTop);
    void getFrame(vxLinear::Tuple2& leftBottom, vxLinear::Tuple2& rightTop) const;

    /// New near and far distances. With keepAngle, a perspective frame is
    /// scaled by newNear / oldNear first, so the angle of view stays.
    void setDepthRange(double nearDist, double farDist, bool keepAngle);
    double getNearDist() const { return mNear; }
    double getFarDist() const { return mFar; }

    void setOrthographic(bool orthographic) { mOrthographic = orthographic; }
    bool getOrthographic() const { return mOrthographic; }

    /// The projection matrix. openFar puts a perspective far plane at
    /// infinity, keeping every point in front of the eye just inside the far
    /// clip plane; it is ignored for orthographic projection.
    void getMatrix(vxLinear::ProjMatrix& m, bool openFar) const;
    /// Recovers the six distances from an orthographic matrix of getMatrix,
    /// and sets orthographic.
    void setFromOrthographicProjection(const vxLinear::ProjMatrix& m);

    /// Angle of view 2·atan(1 / m[1][1]) of the closed projection matrix,
    /// aspect (right − left) / (top − bottom), near and far copied. The angle
    /// means nothing for an orthographic frustum.
    void getAngleAspect(AngleAspect& aa) const;

    /// top − bottom, scaled by depth / near unless orthographic.
    double getHeightAtDepth(double depth) const;

    /// The eye-space plane spanning the view at the given depth: parameter
    /// (0, 0) at its lower left, (1, 1) at its upper right. Centred on the
    /// view axis whatever the frame's offset.
    void getPlaneAtDepth(double depth, vxLinear::ParamPlane& plane) const;

    /// Same projection, and each distance within vxLinear::epsilonTol.
    bool operator==(const EyeSpaceFrustum& o) const;

private:
    double mLeft = -1.0;
    double mRight = 1.0;
    double mTop = 1.0;
    double mBottom = -1.0;
    double mNear = 1.0;
    double mFar = 100.0;
    bool mOrthographic = false;
};

}  // namespace vxGeom
