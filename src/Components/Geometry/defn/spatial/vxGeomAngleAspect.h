// vxGeom::AngleAspect, a perspective view volume as a user describes it.
#pragma once

namespace vxGeom {

class EyeSpaceFrustum;

/// The vertical angle of view in radians given to every new AngleAspect:
/// 55 degrees, as vxLinear::toRadians converts it. A constant expression, so
/// that AngleAspects made during static initialisation get it too.
inline constexpr double defaultAOV = 55.0 * 0.017453292519943295;

/// A perspective view volume by its full vertical angle of view (radians),
/// its aspect ratio (width / height), and its near and far distances. The
/// usual way to set a camera's frustum.
class AngleAspect {
public:
    AngleAspect() = default;
    AngleAspect(double angleOfViewRad, double aspectRatio, double nearDist, double farDist)
        : mAngleOfView(angleOfViewRad), mAspectRatio(aspectRatio), mNear(nearDist), mFar(farDist)
    {
    }

    void setAngleOfViewRad(double angle) { mAngleOfView = angle; }
    double getAngleOfViewRad() const { return mAngleOfView; }
    void setAspectRatio(double aspect) { mAspectRatio = aspect; }
    double getAspectRatio() const { return mAspectRatio; }
    void setDepthRange(double nearDist, double farDist)
    {
        mNear = nearDist;
        mFar = farDist;
    }
    double getNearDist() const { return mNear; }
    double getFarDist() const { return mFar; }

    /// The perspective frustum centred on the view axis: half height
    /// tan(angle / 2) × near, half width that × aspect, near and far copied.
    void getEyeSpaceFrustum(EyeSpaceFrustum& frustum) const;

private:
    double mAngleOfView = defaultAOV;
    double mAspectRatio = 1.0;
    double mNear = 1.0;
    double mFar = 100.0;
};

}  // namespace vxGeom
