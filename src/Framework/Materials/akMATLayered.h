// akMAT::Layered, materials drawn one over the other.
#pragma once

#include "Components/Base/Root/vxSTL/vxList.h"
#include "Framework/Materials/akMATMaterial.h"

namespace akMAT {

/// An ordered list of materials, drawn first added first: a part's base
/// material under the document's stamps.
class Layered : public Material {
public:
    using Layers = vx::list<vx::Reference<const Material>>;

    Layered() = default;

    /// A layered material never lists itself: the reference would keep it alive.
    void addLayer(vx::Reference<const Material> layer);
    void clear();
    const Layers& getLayers() const { return mLayers; }

    /// Shorter lists first; lists of the identical layers are equal;
    /// otherwise the first differing pair of layers decides by address.
    int doCompare(const Material& other) const override;

private:
    Layers mLayers;
};

}  // namespace akMAT
