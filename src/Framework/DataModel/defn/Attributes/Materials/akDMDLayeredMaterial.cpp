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

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace akDMD {

namespace {

// Whatever walks the layers (comparing, drawing) recurses once per level, so
// a file may nest layered materials this deep and no deeper.
constexpr int kMaxNesting = 32;

/// How many layered materials `material` nests, itself included: 0 for
/// another material. `known` keeps the answers for materials that several
/// layers share.
int nestingOf(const Material* material, std::unordered_map<const Material*, int>& known)
{
    const auto* layered = dynamic_cast<const LayeredMaterial*>(material);
    if (!layered)
        return 0;
    if (const auto found = known.find(layered); found != known.end())
        return found->second;
    int deepest = 0;
    for (const Material* layer : layered->getLayers())
        deepest = std::max(deepest, nestingOf(layer, known));
    return known[layered] = deepest + 1;
}

/// Whether `material` is `target` or holds it in its layers at any depth.
bool holds(const Material* material, const LayeredMaterial* target)
{
    std::vector<const Material*> pending{material};
    std::unordered_set<const Material*> seen;
    while (!pending.empty()) {
        const Material* next = pending.back();
        pending.pop_back();
        if (next == target)
            return true;
        if (!seen.insert(next).second)
            continue;
        if (const auto* layered = dynamic_cast<const LayeredMaterial*>(next))
            pending.insert(pending.end(), layered->getLayers().begin(), layered->getLayers().end());
    }
    return false;
}

}  // namespace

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
        // A replacement that holds this material would make the layers hold
        // each other for ever: it leaves no layer either.
        if (replacement && holds(replacement, this))
            replacement = nullptr;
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
        std::unordered_map<const Material*, int> nesting;
        for (int i = 0; i < numLayers && dri->readOK(); ++i) {
            // Each layer's object was written before the reference, so a
            // layer is read whole before the material that lists it: one
            // that comes later (this material itself, or one that lists it)
            // reads as none, and the layers never hold each other.
            Material* layer =
                dri->readAttributeNow<Material>("a layered material's layer is not a material of its document");
            if (nestingOf(layer, nesting) >= kMaxNesting)
                dri->fail("layered materials nest deeper than %d", kMaxNesting);
            else if (layer)
                mLayers.push_back(layer);
        }
    }
}

}  // namespace akDMD
