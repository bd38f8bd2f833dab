// akMNP::PaintBrushManip, the brush handle whose strokes paint the brush
// image into the sculpt mesh's chart textures.
//
// A stroke paints each stamp on the GPU into the textures of the charts
// under it (with every chart sharing a seam texel), kept locked for the
// stroke and shown at once through the pipeline's overdraw; at its end the
// painted textures are read back into the charts' images, their gutter
// texels copied into the neighbouring charts, and one texture modification
// names both sets.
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
