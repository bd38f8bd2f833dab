// akGR::BlinnMaterialAlg, the shading of a Blinn material, chunk by chunk.
#pragma once

#include "Framework/Graphics/Materials/ShadingAlgs/akGRShadingAlg.h"
#include "Framework/Materials/akMATBlinn.h"

namespace akGR {

/// One pass through a Blinn shader made from the material, with the
/// material's bump map on unit 1, colour texture on 2 and reflection map on
/// 3. Transparent as the material is.
class BlinnMaterialAlg : public SinglePassShadingAlg {
public:
    explicit BlinnMaterialAlg(vx::Reference<const akMAT::Blinn> material);

    bool hasTransparency() override { return mBlinn->hasTransparency(); }
    bool hasPerObjectShading() override { return false; }

private:
    vx::Reference<const akMAT::Blinn> mBlinn;
};

}  // namespace akGR
