// akMAT::Texture, the material that shows one cached image.
#pragma once

#include "Framework/Materials/akMATMaterial.h"
#include "Framework/Resources/akRESImageKeyData.h"

namespace akMAT {

/// Shows the image of an image key, which may be empty.
class Texture : public Material {
public:
    explicit Texture(bool transparent) : mTransparent(transparent) {}
    Texture(akRES::ImageKey image, bool transparent) : mImage(std::move(image)), mTransparent(transparent) {}

    akRES::ImageKey getTexture() const { return mImage; }
    /// Whether its items are blended.
    bool hasTransparency() const { return mTransparent; }

private:
    akRES::ImageKey mImage;
    bool mTransparent;
};

}  // namespace akMAT
