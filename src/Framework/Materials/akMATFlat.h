// akMAT::Flat, the unlit material.
#pragma once

#include "Framework/Materials/akMATMaterial.h"

namespace akMAT {

/// Items drawn with it keep their own colour, unlit.
class Flat : public Material {
public:
    explicit Flat(bool transparent) : mTransparent(transparent) {}

    /// Whether its items are blended.
    bool hasTransparency() const { return mTransparent; }

private:
    bool mTransparent;
};

}  // namespace akMAT
