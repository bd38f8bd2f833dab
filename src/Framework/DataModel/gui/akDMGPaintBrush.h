// akDMG::PaintBrush, the brush of the paint strokes: its stamp parameters
// and the transform of its image over the surface.
//
// Not yet here: apply, which prepares one stamp's paint shader on the GPU
// from the brush image, the camera and the stamp's surface point; it comes
// with the GPU painting of the chart textures.
#pragma once

#include "Components/Base/Linear/vxLinearAffineMatrix.h"
#include "Components/Base/Root/vxReference.h"
#include "Modules/Sculpt/geom/brush/akSCPBrushParams.h"

namespace akDMG {

/// Shared by the paint tool, which sets it up, and the paint stroke that
/// stamps with it.
class PaintBrush : public vx::ReferenceCount {
public:
    akSCP::BrushParams& params() { return mParams; }
    /// Where the projection paint tool's stamp frame puts the brush image.
    void setTransform(const vxLinear::AffineMatrix& transform) { mTransform = transform; }
    const vxLinear::AffineMatrix& transform() const { return mTransform; }

private:
    akSCP::BrushParams mParams;
    vxLinear::AffineMatrix mTransform;
};

}  // namespace akDMG
