// akDMD::LayeredMaterial, the attribute of a layered material object: the
// document's stamps.
#pragma once

#include "Components/Base/Root/vxSTL/vxList.h"
#include "Framework/DataModel/defn/Attributes/Materials/akDMDMaterial.h"
#include "Framework/Materials/akMATLayered.h"

namespace akDMD {

/// Material attributes of other objects of the document, drawn one over the
/// other, first first. Its value keeps its identity; only its layers change.
/// A layer may be a layered material, but never one that holds this one:
/// the values would hold each other.
class LayeredMaterial : public Material {
public:
    using Layers = vx::list<Material*>;

    /// No layers.
    static LayeredMaterial* create(Creator& creator, akDMD::Object* owner)
    {
        return new LayeredMaterial(creator, owner);
    }
    explicit LayeredMaterial(akPF::ReadInterface& ri);

    vx::Reference<akMAT::Material> material() override { return mLayered; }
    vx::Reference<const akMAT::Material> constMaterial() const override { return mLayered; }
    const akMAT::Layered& layered() const { return *mLayered; }
    const Layers& getLayers() const { return mLayers; }

    /// Refills the value with the layers' values.
    void updateFromDataModel();
    void preparePF() override;
    /// Moves all of `other`'s layers, in order, in front of this one's.
    void merge(LayeredMaterial& other);

    /// Sub-packet 1 the material's output; sub-packet 2 a sub-packet with
    /// the count and, per layer, its object's packet (unless written
    /// already) and the layer's reference.
    void writePF(akPF::WriteInterface& wi) const;
    void readPF(akPF::ReadInterface& ri);

    /// More layers after fewer; then layer by layer.
    int onCompare(const Attribute* other) const override;
    void onMerge(const MergeMap& map) override;
    void onTransact(akTXN::Serializer& s) override;
    void onTxnModified() override;

private:
    LayeredMaterial(Creator& creator, akDMD::Object* owner);

    vx::Reference<akMAT::Layered> mLayered;
    Layers mLayers;
};

}  // namespace akDMD
