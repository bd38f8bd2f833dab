/*
 * Builds a paint shader for each stamp of a brush. The public apply hands over to the brush kind's
 * onApply, which takes the common uniforms from stampShader and adds the matrix that places the
 * image. One kind lays the image on the tangent plane with an orthographic camera of its own; the
 * other sends mesh points through the screen to image pixels. Both matrices end in clip
 * coordinates.
 */
#include "Framework/DataModel/gui/akDMGPaintBrush.h"

#include "Components/Base/Linear/impl/vxLinear.h"
#include "Components/Base/Linear/vxLinearPlane.h"
#include "Components/Base/Linear/vxLinearProjMatrix.h"
#include "Components/Geometry/defn/spatial/vxGeomCamera.h"
#include "Framework/Resources/akRESImageResource.h"
#include "Framework/Graphics/Materials/Shaders/akGRPaintShader.h"

#include <cmath>

namespace akDMG {

PaintBrush::PaintBrush()
{
    mParams.setSize(0.05f);
    mParams.setStrength(0.2f);
}

PaintBrush::~PaintBrush() = default;

void PaintBrush::setTransform(const vxLinear::AffineMatrix& transform)
{
    // Inverted once here, so that a stamp can go straight from screen to image pixels; the given
    // matrix must have an inverse.
    mTransform = transform;
    mTransform.invert();
}

vx::Reference<akGR::PaintShader> PaintBrush::apply(const akSCP::BrushParams& params, const vxGeom::Camera& camera,
                                                   const vxLinear::Point2& screenPoint,
                                                   const vxLinear::Point& surfacePoint, const vxLinear::Normal& normal)
{
    return onApply(params, camera, screenPoint, surfacePoint, normal);
}

vx::Reference<akGR::PaintShader> PaintBrush::stampShader(const akSCP::BrushParams& params,
                                                         const vxLinear::Point& surfacePoint) const
{
    vx::Reference<akGR::PaintShader> shader(new akGR::PaintShader);
    if (mImage.hasData())
        shader->mTextureSampler.setImageKey(mImage, akGR::PaintShader::useMipmapping(mImage));
    shader->mMaskSampler.setImageKey(mMask, false);
    // Without an image nothing is bound to sample: the stamp paints nothing.
    shader->mStrength.mValue = mImage.hasData() ? params.mStrength : 0.0f;
    // The size must not be zero. A size of 0.05 gives a factor of 20, so a distance of 0.05 from
    // the surface point becomes 1, the end of the mask.
    shader->mInvRadius.mValue = 1.0f / params.mSize;
    shader->mIntersectPt.mValue = vxLinear::PointFlt(surfacePoint);
    return shader;
}

vx::Reference<akGR::PaintShader> NormalPaintBrush::onApply(const akSCP::BrushParams& params,
                                                           const vxGeom::Camera& camera, const vxLinear::Point2&,
                                                           const vxLinear::Point& surfacePoint,
                                                           const vxLinear::Normal& normal)
{
    vxLinear::Normal n = normal;
    // A normal along the view points away from the viewer. It is turned round because the y axis
    // below is derived from it, and the image would otherwise lie upside down.
    if (vxLinear::dot(n, camera.getViewVector()) >= 0)
        n.reverse();
    vxLinear::ParamPlane farPlane;
    camera.getScreenAlignedFarPlane(farPlane);
    const vxLinear::Plane tangent{surfacePoint, n};
    // The far plane's u axis stands for the screen's right; its projection keeps the image upright
    // to the viewer on a tilted surface.
    const vxLinear::Vector xAxis = vxLinear::project(farPlane.mU, tangent).normalized().asVector();
    vxLinear::AffineMatrix worldToEye;
    camera.getWorldToEye(worldToEye);
    // A mirrored view flips the image's y axis.
    const double mirror = std::copysign(1.0, worldToEye.det3x3());
    const vxLinear::Vector yAxis = vxLinear::cross(n, xAxis * mirror).normalized().asVector();
    vxLinear::AffineMatrix frame;
    frame.setFrame(surfacePoint, xAxis, yAxis, n.asVector());

    // The brush camera's eye window (0, 0) to (1, 1) spans the square of
    // side twice the size round the surface point.
    const double size = params.mSize;
    // With a size of 0.05, eye x = 0 lands at -0.05 and x = 1 at -0.05 + 0.1 = 0.05, and y
    // likewise.
    vxLinear::AffineMatrix eyeToLocal;
    eyeToLocal.translate(-size, -size, 0);
    eyeToLocal.scale(2 * size, 2 * size, 1);
    // The left factor acts first: eye window to local square, then local square to the mesh's
    // space. The inverse therefore takes surface points into the window.
    vxLinear::AffineMatrix brushWorldToEye = eyeToLocal * frame;
    brushWorldToEye.invert();
    vxGeom::Camera brushCamera;
    vxGeom::EyeSpaceFrustum frustum;
    frustum.setOrthographic(true);
    frustum.setFrame(vxLinear::Tuple2(0, 0), vxLinear::Tuple2(1, 1));
    frustum.setDepthRange(-1, 1, false);
    brushCamera.setFrustum(frustum);
    brushCamera.setWorldToEye(brushWorldToEye);

    vx::Reference<akGR::PaintShader> shader = stampShader(params, surfacePoint);
    brushCamera.getWorldToClip(shader->mWorldToTexture.mValue);
    return shader;
}

vx::Reference<akGR::PaintShader> ScreenPaintBrush::onApply(const akSCP::BrushParams& params,
                                                           const vxGeom::Camera& camera, const vxLinear::Point2&,
                                                           const vxLinear::Point& surfacePoint,
                                                           const vxLinear::Normal&)
{
    vx::Reference<akGR::PaintShader> shader = stampShader(params, surfacePoint);
    // Without an image there are no pixels to size the viewport by. The matrix can stay unset, as
    // stampShader has made the strength 0.
    if (!image().hasData())
        return shader;
    const vx::Reference<vxImage::Image> pixels = image().access()->getImage();
    vxGeom::Viewport imageViewport;
    imageViewport.setOrigin(0, 0);
    imageViewport.setSize(pixels->width(), pixels->height());
    imageViewport.setDepthRange(-1, 1);
    vxLinear::AffineMatrix imageToClip;
    imageViewport.getInverseViewTransform(imageToClip);
    vxLinear::ProjMatrix worldToScreen;
    camera.getWorldToViewport(worldToScreen);
    // Reads from left to right: mesh point to screen pixel, screen pixel to image pixel, image
    // pixel to clip. For an image 256 pixels wide, pixel x = 0 becomes -1 and x = 128 becomes 0.
    shader->mWorldToTexture.mValue =
        worldToScreen * vxLinear::ProjMatrix(transform()) * vxLinear::ProjMatrix(imageToClip);
    return shader;
}

}  // namespace akDMG
