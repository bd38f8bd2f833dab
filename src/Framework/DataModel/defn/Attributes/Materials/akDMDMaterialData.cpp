// Material record contents, inside the registry's sub-packet (no parent
// part): owner reference, base reference, stamps reference.
#include "Framework/DataModel/defn/Attributes/Materials/akDMDMaterialData.h"

#include "Components/Base/PacketFile/ioReadContext.h"
#include "Components/Base/PacketFile/ioSubPacketScope.h"
#include "Components/Base/PacketFile/ioWriteContext.h"
#include "Framework/DataModel/defn/Attributes/Materials/akDMDBlinnMaterial.h"
#include "Framework/DataModel/defn/Attributes/Materials/akDMDLayeredMaterial.h"
#include "Framework/DataModel/defn/Attributes/akDMDShadingData.h"
#include "Framework/DataModel/defn/PacketFile/akDMDReadInterface.h"
#include "Framework/DataModel/defn/PacketFile/akDMDWriteInterface.h"
#include "Framework/DataModel/defn/akDMDDocument.h"
#include "Framework/DataModel/defn/akDMDRemap.h"
#include "Framework/DataModel/defn/akDMDTxnManager.h"
#include "Framework/PacketFile/akPFReadInterface.h"
#include "Framework/PacketFile/akPFWriteInterface.h"
#include "Framework/Support/akSupportCallInfo.h"

namespace akDMD {

MaterialData::MaterialData(akTXN::Manager& manager, ShadingData* owner)
    : akTXN::Object(&manager), mOwner(owner), mLayered(new akMAT::Layered)
{
}

// Registers the record with the project reader when there is one. The combined value stays an
// empty list until preparePF.
MaterialData::MaterialData(akPF::ReadInterface& ri)
    : akTXN::Object(&ReadInterface::managerFor(ri)), mOwner(nullptr), mLayered(new akMAT::Layered)
{
    if (ReadInterface* dri = ReadInterface::find(ri))
        dri->beginRead(this);
}

// The cast yields null both for an active material of another type and for no active material, so
// the base is then left out. The constructor leaves the combined value empty, hence the rebuild
// after the fields are set.
MaterialData* MaterialData::create(ShadingData* owner)
{
    MaterialData* data = new MaterialData(TxnManager::current(), owner);
    if (const Document* document = akSupport::ci().get<Document>()) {
        data->mBase = dynamic_cast<BlinnMaterial*>(document->getActiveMaterial());
        data->mStamps = document->getStamps();
    }
    data->updateLayeredMaterial();
    return data;
}

// Builds a new list and swaps it in rather than refilling the old one, so whoever still holds a
// reference from layered() keeps the earlier layers unchanged. The base is added before the
// stamps, and a null one is skipped: with stamps alone the list has one layer.
void MaterialData::updateLayeredMaterial()
{
    vx::Reference<akMAT::Layered> layered = new akMAT::Layered;
    if (mBase)
        layered->addLayer(mBase->constMaterial());
    if (mStamps)
        layered->addLayer(mStamps->constMaterial());
    mLayered = layered;
}

// create() first picks up the current document's active material and stamps, which may differ from
// this record's. Both fields are therefore overwritten and the combined value built a second time;
// without that it would still list the document's choice.
MaterialData* MaterialData::clone(ShadingData* owner) const
{
    MaterialData* clone = create(owner);
    clone->mBase = mBase;
    clone->mStamps = mStamps;
    clone->updateLayeredMaterial();
    return clone;
}

// Looks up both replacements before changing anything, so a merge that touches neither material
// records no modification. When one did change, transact() must come before the assignments to
// capture the old pointers.
void MaterialData::merge(const MergeMap& map)
{
    BlinnMaterial* base = remap(mBase, map);
    LayeredMaterial* stamps = remap(mStamps, map);
    if (base == mBase && stamps == mStamps)
        return;
    transact();
    mBase = base;
    mStamps = stamps;
    updateLayeredMaterial();
}

// Only the two pointers are recorded. The combined value is derived from them and is rebuilt in
// onTxnModified, and the owner is not part of the undo state.
void MaterialData::onTransact(akTXN::Serializer& s)
{
    s.doStart(this, nullptr);
    akTXN::Object::onTransact(s);
    s.member(mBase);
    s.member(mStamps);
    s.doEnd(this);
}

void MaterialData::onTxnModified()
{
    akTXN::Object::onTxnModified();
    // Rebuilt before the owner is told, so that it finds the restored layers when it reacts. The
    // owner may be null in a record that was read but not yet resolved.
    updateLayeredMaterial();
    if (mOwner)
        mOwner->dataTxnModified(this);
}

void MaterialData::writePF(akPF::WriteInterface& wi) const
{
    ioWriteContext& context = wi.getContext();
    ioSubPacketScope sub(context);
    // The three references carry no tags, so their order here must stay the same as in readPF.
    context.writeReference(WriteInterface::identity(mOwner), false);
    context.writeReference(WriteInterface::identity(mBase), false);
    context.writeReference(WriteInterface::identity(mStamps), false);
}

// Only asks for the references to be resolved later: the pointers cannot be used here, and the
// combined value waits for preparePF. Without a project reader it returns before entering the
// sub-packet.
void MaterialData::readPF(akPF::ReadInterface& ri)
{
    ioReadContext& context = ri.getContext();
    ReadInterface* dri = ReadInterface::require(ri);
    if (!dri)
        return;
    ioSubPacketScope sub(context);
    dri->readRecordOwnerLater(mOwner);
    dri->readAttributeLater(mBase, "a material record's base is not a Blinn material of its document");
    dri->readAttributeLater(mStamps, "a material record's stamps are not a layered material of its document");
}

}  // namespace akDMD
