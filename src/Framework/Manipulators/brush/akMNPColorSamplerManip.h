// akMNP::ColorSamplerManip, the brush handle whose strokes pick the paint
// colour from the sculpt mesh.
#pragma once

#include "Framework/Manipulators/brush/akMNPBrushManip.h"

namespace akDMG {
class ColorSampler;
}

namespace akMNP {

/// Each stamp of a stroke samples the texel under it into the paint colour
/// (akDMG::ColorSampler); with symmetry on, the stamp and then its mirror
/// image. The stroke's spacing comes from the sampler's brush parameters.
class ColorSamplerManip : public BrushManip {
public:
    static vx::Reference<ColorSamplerManip> create(akDMD::SculptMesh* mesh, vx::Reference<akDMG::ColorSampler> sampler);
    ~ColorSamplerManip() override;

    vxRTB::SignalVoid sigBeginStroke;
    vxRTB::SignalVoid sigEndStroke;

protected:
    void onBeginStroke() override;
    void onEndStroke() override;

private:
    ColorSamplerManip(akDMD::SculptMesh* mesh, vx::Reference<akDMG::ColorSampler> sampler);

    vx::Reference<akDMG::ColorSampler> mColorSampler;
};

}  // namespace akMNP
