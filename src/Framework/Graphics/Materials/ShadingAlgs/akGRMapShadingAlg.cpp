/*
 * Chooses a draw item's algorithm by testing the class of its material, one dynamic cast after
 * another. An item without a material is sorted by its colour's alpha and by whether its image key
 * has data, and gets one of four shared materials.
 */
#include "Framework/Graphics/Materials/ShadingAlgs/akGRMapShadingAlg.h"

#include "Framework/Graphics/Materials/ShadingAlgs/akGRBlinnMaterialAlg.h"
#include "Framework/Graphics/Materials/ShadingAlgs/akGRLayeredMaterialAlg.h"
#include "Framework/Graphics/Materials/ShadingAlgs/akGRPlanarProjectionAlg.h"
#include "Framework/Graphics/Materials/ShadingAlgs/akGRSolidMaterialAlg.h"
#include "Framework/Graphics/Materials/ShadingAlgs/akGRSolidTextureMaterialAlg.h"
#include "Framework/Graphics/akGRDrawItem.h"

namespace akGR {

namespace {

struct SharedMaterials {
    vx::Reference<const akMAT::Flat> opaqueFlat{new akMAT::Flat(false)};
    vx::Reference<const akMAT::Texture> opaqueTexture{new akMAT::Texture(false)};
    vx::Reference<const akMAT::Flat> transparentFlat{new akMAT::Flat(true)};
    vx::Reference<const akMAT::Texture> transparentTexture{new akMAT::Texture(true)};
};

// The language builds the static on the first call, once even with several threads, and later
// calls return the same four instances. Algorithms over one instance therefore hold the same
// material pointer, which is what ShadingAlg compares by.
const SharedMaterials& shared()
{
    static const SharedMaterials materials;
    return materials;
}

}  // namespace

vxRen::ShadingAlg* mapShadingAlg(DrawItem& item)
{
    const akMAT::Material* material = item.getMaterial().get();
    if (!material) {
        // Only full alpha counts as opaque: 1.0 takes an opaque material, 0.99 a transparent one.
        const bool opaque = item.getColor().alpha >= 1.0f;
        if (item.mImageKey.hasData())
            return new SolidTextureMaterialAlg(opaque ? shared().opaqueTexture : shared().transparentTexture, true);
        return new SolidMaterialAlg(opaque ? shared().opaqueFlat : shared().transparentFlat);
    }
    if (auto* layered = dynamic_cast<const akMAT::Layered*>(material))
        return new LayeredMaterialAlg(layered);
    if (auto* texture = dynamic_cast<const akMAT::Texture*>(material))
        return new SolidTextureMaterialAlg(texture, false);
    if (auto* blinn = dynamic_cast<const akMAT::Blinn*>(material))
        return new BlinnMaterialAlg(blinn);
    if (auto* projection = dynamic_cast<const akMAT::PlanarProjection*>(material))
        return new PlanarProjectionAlg(projection);
    return nullptr;
}

}  // namespace akGR
