// akDMG::PaintBrush and its two kinds, which turn one stamp of a paint
// stroke into a paint shader ready to draw into the stamp's chart textures.
#pragma once

#include "Components/Base/Linear/vxLinearAffineMatrix.h"
#include "Components/Base/Linear/vxLinearPoint.h"
#include "Components/Base/Root/vxReference.h"
#include "Framework/Resources/akRESImageKeyData.h"
#include "Modules/Sculpt/geom/brush/akSCPBrushParams.h"

namespace akGR {
class PaintShader;
}
namespace vxGeom {
class Camera;
}
namespace vxLinear {
struct Normal;
}

namespace akDMG {

/// Shared by the paint tool, which sets it up, and the paint stroke that
/// stamps with it. Each stamp gets a fresh shader from the brush's current
/// image, mask and transform, which may change between stamps.
class PaintBrush : public vx::ReferenceCount {
public:
    PaintBrush();
    ~PaintBrush() override;

    /// Size (the stamp radius in the mesh's units) and strength (the
    /// paint's opacity); the stroke reads the rest.
    akSCP::BrushParams& params() { return mParams; }
    /// The colour image a stamp lays down.
    void setImage(const akRES::ImageKey& image) { mImage = image; }
    const akRES::ImageKey& image() const { return mImage; }
    /// The fall-off: only the alpha along the vertical centre line is read,
    /// from the centre (on the stamp's surface point) up to v = 1 (at the
    /// size and beyond).
    void setMask(const akRES::ImageKey& mask) { mMask = mask; }
    /// Where the projection paint tool's stamp frame puts the brush image on
    /// screen (image pixels to screen pixels). Kept inverted.
    void setTransform(const vxLinear::AffineMatrix& transform);
    /// Screen pixels to image pixels: the inverse of the last setTransform.
    const vxLinear::AffineMatrix& transform() const { return mTransform; }

    /// The paint shader of one stamp: the brush image projected by the
    /// brush kind and faded by the mask over `params`' size and strength,
    /// centred on the surface point (in the mesh's coordinates).
    vx::Reference<akGR::PaintShader> apply(const akSCP::BrushParams& params, const vxGeom::Camera& camera,
                                           const vxLinear::Point2& screenPoint, const vxLinear::Point& surfacePoint,
                                           const vxLinear::Normal& normal);

protected:
    virtual vx::Reference<akGR::PaintShader> onApply(const akSCP::BrushParams& params, const vxGeom::Camera& camera,
                                                     const vxLinear::Point2& screenPoint,
                                                     const vxLinear::Point& surfacePoint,
                                                     const vxLinear::Normal& normal) = 0;
    /// A new shader with every uniform but "WorldToTexture" set for the stamp.
    vx::Reference<akGR::PaintShader> stampShader(const akSCP::BrushParams& params,
                                                 const vxLinear::Point& surfacePoint) const;

private:
    akSCP::BrushParams mParams;
    akRES::ImageKey mImage;
    akRES::ImageKey mMask;
    vxLinear::AffineMatrix mTransform;
};

/// The paint brush tool's: the image lies flat on the surface, a square of
/// side twice the size centred on the stamp in the tangent plane, its x axis
/// along the screen's right, its y axis flipped by a mirrored view.
class NormalPaintBrush : public PaintBrush {
protected:
    vx::Reference<akGR::PaintShader> onApply(const akSCP::BrushParams& params, const vxGeom::Camera& camera,
                                             const vxLinear::Point2& screenPoint, const vxLinear::Point& surfacePoint,
                                             const vxLinear::Normal& normal) override;
};

/// The projection paint tool's: the image is projected from the screen where
/// the user framed it (the brush's transform).
class ScreenPaintBrush : public PaintBrush {
protected:
    vx::Reference<akGR::PaintShader> onApply(const akSCP::BrushParams& params, const vxGeom::Camera& camera,
                                             const vxLinear::Point2& screenPoint, const vxLinear::Point& surfacePoint,
                                             const vxLinear::Normal& normal) override;
};

}  // namespace akDMG
