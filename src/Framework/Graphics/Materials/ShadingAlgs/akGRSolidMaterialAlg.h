// akGR::SolidMaterialAlg, items in their own flat colour, object by object.
#pragma once

#include "Framework/Graphics/Materials/ShadingAlgs/akGRShadingAlg.h"
#include "Framework/Materials/akMATFlat.h"

namespace akGR {

/// One pass through a solid-colour shader in each draw item's colour; a
/// chunk drawn whole takes its first item's colour.
class SolidMaterialAlg : public SinglePassShadingAlg {
public:
    explicit SolidMaterialAlg(vx::Reference<const akMAT::Flat> material);

    bool hasTransparency() override { return mFlat->hasTransparency(); }
    bool hasPerObjectShading() override { return true; }

private:
    vx::Reference<const akMAT::Flat> mFlat;
};

}  // namespace akGR
