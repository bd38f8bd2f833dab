// Layered material contents, inside the registry's sub-packet:
//   sub-packet 1: the material's sub-packets
//   sub-packet 2: sub-packet { int n, n x (the layer object's packet when
//                 not written yet, then the layer attribute's reference) }
#include "Framework/DataModel/defn/Attributes/Materials/akDMDLayeredMaterial.h"

#include "Components/Base/PacketFile/ioReadContext.h"
#include "Components/Base/PacketFile/ioSubPacketScope.h"
#include "Components/Base/PacketFile/ioWriteContext.h"
#include "Framework/DataModel/defn/PacketFile/akDMDReadInterface.h"
#include "Framework/DataModel/defn/PacketFile/akDMDWriteInterface.h"
#include "Framework/DataModel/defn/akDMDRemap.h"
#include "Framework/PacketFile/akPFReadInterface.h"
#include "Framework/PacketFile/akPFWriteInterface.h"

namespace akDMD {

LayeredMaterial::LayeredMaterial(Creator& creator, akDMD::Object* owner)
    : Material(creator, owner), mLayered(new akMAT::Layered)
{
}

LayeredMaterial::LayeredMaterial(akPF::ReadInterface& ri) : Material(ri), mLayered(new akMAT::Layered) {}

void LayeredMaterial::updateFromDataModel()
{
    mLayered->clear();
    for (const Material* layer : mLayers)
        mLayered->addLayer(layer->constMaterial());
}

void LayeredMaterial::preparePF()
{
    Material::preparePF();
    updateFromDataModel();
}

void LayeredMaterial::merge(LayeredMaterial& other)
{
    transact();
    other.transact();
    mLayers.splice(mLayers.begin(), other.mLayers);
    updateFromDataModel();
    other.updateFromDataModel();
}

int LayeredMaterial::onCompare(const Attribute* other) const
{
    const Layers& theirs = static_cast<const LayeredMaterial*>(other)->mLayers;
    if (mLayers.size() != theirs.size())
        return mLayers.size() - theirs.size();
    for (auto mine = mLayers.begin(), their = theirs.begin(); mine != mLayers.end(); ++mine, ++their)
        if (const int order = (*mine)->compare(*their))
            return order;
    return 0;
}

void LayeredMaterial::onMerge(const MergeMap& map)
{
    Material::onMerge(map);
    bool replaced = false;
    for (Material*& layer : mLayers) {
        Material* replacement = remap(layer, map);
        if (replacement == layer)
            continue;
        if (!replaced)
            transact();
        replaced = true;
        layer = replacement;
    }
    if (!replaced)
        return;
    // An object without a material leaves no layer behind.
    mLayers.remove(nullptr);
    updateFromDataModel();
}

void LayeredMaterial::onTransact(akTXN::Serializer& s)
{
    s.doStart(this, nullptr);
    Material::onTransact(s);
    s.member(mLayers);
    s.doEnd(this);
}

void LayeredMaterial::onTxnModified()
{
    Material::onTxnModified();
    updateFromDataModel();
}

void LayeredMaterial::writePF(akPF::WriteInterface& wi) const
{
    ioWriteContext& context = wi.getContext();
    WriteInterface* dmd = WriteInterface::find(wi);
    if (!dmd) {
        context.setError(ioContextError);
        return;
    }
    {
        ioSubPacketScope sub(context);
        Material::writePF(wi);
    }

    ioSubPacketScope sub(context);
    {
        ioSubPacketScope inner(context);
        context.writeInt(mLayers.size());
        for (const Material* layer : mLayers) {
            dmd->writeObject(layer->owner());
            context.writeReference(WriteInterface::identity(layer), false);
        }
    }
}

void LayeredMaterial::readPF(akPF::ReadInterface& ri)
{
    ioReadContext& context = ri.getContext();
    ReadInterface* dri = ReadInterface::require(ri);
    if (!dri)
        return;

    {
        ioSubPacketScope sub(context);
        Material::readPF(ri);
    }

    ioSubPacketScope sub(context);
    {
        ioSubPacketScope inner(context);
        const int numLayers = dri->readCount();
        for (int i = 0; i < numLayers && dri->readOK(); ++i) {
            // Each layer's object was written before the reference.
            Material* layer =
                dri->readAttributeNow<Material>("a layered material's layer is not a material of its document");
            if (dynamic_cast<LayeredMaterial*>(layer))
                dri->fail("a layered material lists a layered material as a layer");
            else if (layer)
                mLayers.push_back(layer);
        }
    }
}

}  // namespace akDMD
