/*
 * Turns the placement values into the projector camera's transform, and the image into its
 * viewport and frustum. Changing the view, scale, rotation or translate-Z rebuilds the transform
 * alone; setting an image rebuilds the viewport and frustum alone. Either path updates the camera
 * before it sends the modified signal, so listeners read the new state.
 */
#include "Framework/Materials/akMATPlanarProjection.h"

#include "Components/Base/Linear/vxLinearTuple2.h"

namespace akMAT {

PlanarProjection::PlanarProjection()
{
    modified();
}

void PlanarProjection::setImage(akRES::ImageKey image)
{
    mImage = std::move(image);
    updateProjection();
    sendModified();
}

void PlanarProjection::setView(const vxLinear::AffineMatrix& view)
{
    mView = view;
    modified();
}

void PlanarProjection::setScale(const vxLinear::Vector& scale)
{
    mScale = scale;
    modified();
}

void PlanarProjection::setRotate(double angle)
{
    mRotate = angle;
    modified();
}

void PlanarProjection::setTranslateZ(double z)
{
    mTranslateZ = z;
    modified();
}

void PlanarProjection::modified()
{
    // Each step prepends, so the last one applies first: scale, move, turn.
    vxLinear::AffineMatrix projection;
    projection.rotateZ(mRotate);
    // With scale (2, 4, 1) and translate-Z 0.5, the view-space point (0.5, 0.5, 0) scales to (1,
    // 2, 0) and moves to (0, 0, 0.5), which the turn about z leaves in place.
    projection.translate(-mScale.mX / 2, -mScale.mY / 2, mTranslateZ);
    projection.scale(mScale.mX, mScale.mY, 1);
    mCamera.setWorldToEye(projection * mView);
    mCamera.update();
    sendModified();
}

void PlanarProjection::updateProjection()
{
    // A removed entry can no longer be measured; it shows nothing, as an empty key.
    const bool measurable = mImage && mImage.shim()->manager();
    vxGeom::Viewport viewport;
    viewport.setOrigin(0, 0);
    viewport.setSize(measurable ? mImage->xSize() : 0, measurable ? mImage->ySize() : 0);
    mCamera.setViewport(viewport);

    vxGeom::EyeSpaceFrustum frustum;
    frustum.setOrthographic(true);
    frustum.setFrame(vxLinear::Tuple2(0, 0), vxLinear::Tuple2(1, 1));
    frustum.setDepthRange(0.0001, 100, false);
    mCamera.setFrustum(frustum);
    mCamera.update();
}

}  // namespace akMAT
