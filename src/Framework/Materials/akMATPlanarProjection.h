// akMAT::PlanarProjection, an image projected onto surfaces like a slide.
#pragma once

#include "Components/Base/Linear/vxLinearAffineMatrix.h"
#include "Components/Geometry/defn/spatial/vxGeomCamera.h"
#include "Framework/Materials/akMATMaterial.h"
#include "Framework/Resources/akRESImageKeyData.h"

namespace vxLinear {
struct ProjMatrix;
}

namespace akMAT {

/// Carries a surface point by its projector camera's world-to-eye transform
/// into a frame in which the image covers the unit square of x and y, and
/// the renderer samples the image there. World-to-eye is M × view, where M
/// scales x and y by the scale, moves by (−scale.x / 2, −scale.y / 2,
/// translate-Z) and turns about z by the rotation, in that order; the
/// scale's z takes no part. The projection is orthographic over the unit
/// square, depths 0.0001 to 100, into a viewport of the image's size.
class PlanarProjection : public Material {
public:
    /// No image, view the identity, scale (1, 1, 1), rotation 0, translate-Z 0.5.
    PlanarProjection();

    /// Sizes the viewport to the image: 0 × 0 for an empty key or a missing image.
    void setImage(akRES::ImageKey image);
    void setView(const vxLinear::AffineMatrix& view);
    void setScale(const vxLinear::Vector& scale);
    /// The angle about z, as vxLinear::AffineMatrix::rotateZ takes it.
    void setRotate(double angle);
    void setTranslateZ(double z);

    const akRES::ImageKey& getImage() const { return mImage; }
    void getViewTransform(vxLinear::AffineMatrix& view) const { view = mView; }
    const vxLinear::Vector& getScale() const { return mScale; }
    double getRotate() const { return mRotate; }
    double getTranslateZ() const { return mTranslateZ; }

    void getWorldToEye(vxLinear::AffineMatrix& m) const { mCamera.getWorldToEye(m); }
    void getEyeToClip(vxLinear::ProjMatrix& m) const { mCamera.getEyeToClip(m); }
    /// Until the first setImage, a default camera's viewport and frustum.
    const vxGeom::Camera& getCamera() const { return mCamera; }

private:
    // Rebuilds the world-to-eye transform, then sends the modified signal.
    void modified();
    // Fits the viewport and frustum to the image.
    void updateProjection();

    akRES::ImageKey mImage;
    vxLinear::AffineMatrix mView;
    vxLinear::Vector mScale{1.0, 1.0, 1.0};
    double mRotate = 0;
    double mTranslateZ = 0.5;
    vxGeom::Camera mCamera;
};

}  // namespace akMAT
