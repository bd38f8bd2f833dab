// Shading data contents, the first sub-packet of every shading data type:
//   sub-packet 1: the attribute base sub-packet
//   sub-packet 2: the default record's own packet, then its reference
#include "Framework/DataModel/defn/Attributes/akDMDShadingData.h"

#include "Components/Base/PacketFile/ioReadContext.h"
#include "Components/Base/PacketFile/ioSubPacketScope.h"
#include "Components/Base/PacketFile/ioWriteContext.h"
#include "Framework/DataModel/defn/Attributes/Materials/akDMDMaterialData.h"
#include "Framework/DataModel/defn/PacketFile/akDMDReadInterface.h"
#include "Framework/DataModel/defn/PacketFile/akDMDWriteInterface.h"
#include "Framework/DataModel/defn/akDMDCreator.h"
#include "Framework/DataModel/defn/akDMDObject.h"
#include "Framework/PacketFile/akPFReadInterface.h"
#include "Framework/PacketFile/akPFWriteInterface.h"

namespace akDMD {

ShadingData::ShadingData(Creator& creator, akDMD::Object* owner)
    : Attribute(creator, owner), mDefaultData(MaterialData::create(this))
{
}

ShadingData::ShadingData(Creator& creator, CloneInfo& info) : Attribute(creator, info)
{
    const auto* source = static_cast<const ShadingData*>(info.source());
    // A source read from a damaged file may have no default record; the clone then gets a new one
    // instead of copying the null. The record is cloned, not shared, since each attribute destroys
    // its own in onTxnDestroyed.
    mDefaultData = source->mDefaultData ? source->mDefaultData->clone(this) : MaterialData::create(this);
}

void ShadingData::dataTxnModified(MaterialData*)
{
    // An attribute without an owner has no object to signal through, so the news is dropped.
    if (akDMD::Object* object = owner())
        object->sigTxnModified().send(object);
}

void ShadingData::onMerge(const MergeMap& map)
{
    Attribute::onMerge(map);
    if (mDefaultData)
        mDefaultData->merge(map);
}

void ShadingData::onTransact(akTXN::Serializer& s)
{
    s.doStart(this, nullptr);
    Attribute::onTransact(s);
    s.member(mDefaultData);
    s.doEnd(this);
}

void ShadingData::onTxnDestroyed()
{
    Attribute::onTxnDestroyed();
    if (mDefaultData)
        mDefaultData->destroy();
}

void ShadingData::writePF(akPF::WriteInterface& wi) const
{
    ioWriteContext& context = wi.getContext();
    WriteInterface* dmd = WriteInterface::find(wi);
    // Checked before any sub-packet is opened: with another kind of write interface the context
    // gets an error and nothing is written, not even the base's part.
    if (!dmd) {
        context.setError(ioContextError);
        return;
    }
    {
        // The inner braces close the base's sub-packet before the next one opens; without them the
        // second would nest inside the first.
        ioSubPacketScope sub(context);
        Attribute::writePF(wi);
    }
    ioSubPacketScope sub(context);
    dmd->writeMaterialData(mDefaultData);
    context.writeReference(WriteInterface::identity(mDefaultData), false);
}

void ShadingData::readPF(akPF::ReadInterface& ri)
{
    ioReadContext& context = ri.getContext();
    ReadInterface* dri = ReadInterface::require(ri);
    if (!dri)
        return;
    {
        ioSubPacketScope sub(context);
        Attribute::readPF(ri);
    }
    ioSubPacketScope sub(context);
    // Answers to both writes in writePF's second sub-packet, the record's packet and its
    // reference, so a change to either side needs the other changed too.
    dri->readRecordLater(mDefaultData);
}

}  // namespace akDMD
