// akMNP::PaintBrushManip, the brush handle whose strokes paint the brush
// image into the sculpt mesh's chart textures.
//
// Not yet here: the GPU half of a stroke, which comes with the document
// view's painting of chart textures. A stroke now gathers, stamp by stamp,
// the charts under the brush (with every chart sharing a seam texel), and at
// its end copies their gutter texels into the neighbouring charts and sends
// one texture modification naming both sets. Still missing: each stamp's
// paint shader (akDMG::PaintBrush::apply) rendered into the stamp's chart
// textures (kept locked in the cache for the stroke) and shown at once by
// re-emitting the painted charts into the pipeline's overdraw scene; and at
// the end, the overdraw closed, the painted textures read back into the
// chart images before the gutter copy, the gutter charts uploaded, the
// drawing's modified marks cleared and the stroke's draw data deleted.
#pragma once

#include "Framework/Manipulators/brush/akMNPBrushManip.h"
#include "Framework/Resources/akRESImageKeyData.h"

namespace akDMG {
class PaintBrush;
}
namespace vxLinear {
class AffineMatrix;
}

namespace akMNP {

/// Stamps look at every vertex within the brush size, facing the viewer
/// or not. sigBeginStroke fires before the stroke is made, so a handler may
/// still change the brush (the projection paint tool sets its transform).
class PaintBrushManip : public BrushManip {
public:
    static vx::Reference<PaintBrushManip> create(akDMD::SculptMesh* mesh, vx::Reference<akDMG::PaintBrush> brush);
    ~PaintBrushManip() override;

    vxRTB::SignalVoid sigBeginStroke;
    vxRTB::SignalVoid sigEndStroke;

    void setImage(akRES::ImageKey image);
    const akRES::ImageKey& image() const { return mImage; }
    /// Passed to the brush.
    void setTransform(const vxLinear::AffineMatrix& transform);

protected:
    void onBeginStroke() override;
    void onEndStroke() override;

private:
    PaintBrushManip(akDMD::SculptMesh* mesh, vx::Reference<akDMG::PaintBrush> brush);

    vx::Reference<akDMG::PaintBrush> mPaintBrush;
    akRES::ImageKey mImage;
};

}  // namespace akMNP
