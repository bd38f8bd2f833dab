// akGR::SolidTextureMaterialAlg, an image through the mesh's texture
// coordinates, unlit.
#pragma once

#include "Framework/Graphics/Materials/ShadingAlgs/akGRShadingAlg.h"
#include "Framework/Materials/akMATTexture.h"

namespace akGR {

/// One pass through a texture shader in white. Over a texture material it
/// shows the material's image, chunk by chunk; made with per-object shading
/// (for items that bring their own image and no material) it shows each
/// item's own image, object by object.
class SolidTextureMaterialAlg : public SinglePassShadingAlg {
public:
    SolidTextureMaterialAlg(vx::Reference<const akMAT::Texture> material, bool perObjectShading);

    bool hasTransparency() override { return mTexture->hasTransparency(); }
    bool hasPerObjectShading() override { return mPerObjectShading; }

private:
    vx::Reference<const akMAT::Texture> mTexture;
    bool mPerObjectShading;
};

}  // namespace akGR
