// akDMD::MaterialData, the material record of a shaded part: a base Blinn
// material under the document's stamps.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Framework/Materials/akMATLayered.h"
#include "Framework/Transaction/akTXNObject.h"

namespace akPF {
class ReadInterface;
class WriteInterface;
}  // namespace akPF

namespace akDMD {

class BlinnMaterial;
class LayeredMaterial;
class MergeMap;
class ShadingData;

/// Belongs to one shading data attribute, which owns it. Its combined value
/// lists the base's value, then the stamps' value, each when present; it
/// refers to those values themselves, so later changes of the base colour
/// or of the stamps' layers show through without rebuilding it.
class MaterialData : public akTXN::Object {
public:
    /// A record of `owner` on the service table's akDMD::TxnManager: its base
    /// is the current document's active material when that is a Blinn
    /// material, its stamps the document's stamps. Without a document in
    /// the service table it has neither.
    static MaterialData* create(ShadingData* owner);
    /// The project reader's: no owner, base or stamps until the file
    /// resolves them; an empty combined value.
    explicit MaterialData(akPF::ReadInterface& ri);

    ShadingData* owner() const { return mOwner; }
    BlinnMaterial* base() const { return mBase; }
    LayeredMaterial* stamps() const { return mStamps; }
    vx::Reference<const akMAT::Layered> layered() const { return mLayered; }

    /// A fresh combined value from the base and the stamps.
    void updateLayeredMaterial();
    /// A new record of `owner` with this one's base and stamps.
    MaterialData* clone(ShadingData* owner) const;
    /// Follows a merge to the materials that replace the base or the stamps.
    void merge(const MergeMap& map);
    /// Undoably.
    void destroy() { txnDestroy(); }
    void preparePF() { updateLayeredMaterial(); }

    /// One sub-packet with the owner's, the base's and the stamps' references.
    void writePF(akPF::WriteInterface& wi) const;
    void readPF(akPF::ReadInterface& ri);

    void onTransact(akTXN::Serializer& s) override;
    void onTxnModified() override;

private:
    MaterialData(akTXN::Manager& manager, ShadingData* owner);

    ShadingData* mOwner;
    BlinnMaterial* mBase = nullptr;
    LayeredMaterial* mStamps = nullptr;
    vx::Reference<akMAT::Layered> mLayered;
};

}  // namespace akDMD
