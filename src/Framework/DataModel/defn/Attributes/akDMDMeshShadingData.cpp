// Mesh shading data contents, inside the registry's sub-packet:
//   sub-packet 1: the shading data's sub-packets
//   sub-packet 2: int n, n x (int index, the record's own packet, the
//                 record's reference)
#include "Framework/DataModel/defn/Attributes/akDMDMeshShadingData.h"

#include "Components/Base/PacketFile/ioReadContext.h"
#include "Components/Base/PacketFile/ioSubPacketScope.h"
#include "Components/Base/PacketFile/ioWriteContext.h"
#include "Framework/DataModel/defn/Attributes/Materials/akDMDMaterialData.h"
#include "Framework/DataModel/defn/Attributes/akDMDMesh.h"
#include "Framework/DataModel/defn/PacketFile/akDMDReadInterface.h"
#include "Framework/DataModel/defn/PacketFile/akDMDWriteInterface.h"
#include "Framework/DataModel/defn/akDMDCreator.h"
#include "Framework/DataModel/defn/akDMDObject.h"
#include "Framework/DataModel/defn/akDMDTypedMod.h"
#include "Framework/PacketFile/akPFReadInterface.h"
#include "Framework/PacketFile/akPFWriteInterface.h"

#include <cassert>

namespace akDMD {

// The same word Mesh::index reads, so the record under key i belongs to sub-mesh i. Parts that
// differ only in other words share a record.
int MeshShadingData::index(SubObject part) const
{
    return static_cast<int>(part.mData.mWord[0]);
}

bool MeshShadingData::onIsAssigned(SubObject part) const
{
    return mDataByIndex.count(index(part)) != 0;
}

MaterialData* MeshShadingData::onCreateData(SubObject part)
{
    // An existing record is returned as it is, without a transact(), so repeated calls for one
    // part yield one record.
    if (MaterialData* data = onGetData(part))
        return data;
    transact();
    MaterialData* data = MaterialData::create(this);
    mDataByIndex[index(part)] = data;
    return data;
}

MaterialData* MeshShadingData::onGetData(SubObject part) const
{
    auto found = mDataByIndex.find(index(part));
    return found == mDataByIndex.end() ? nullptr : found->second;
}

void MeshShadingData::onRemoveData(SubObject part)
{
    assert(assertModCount());
    auto found = mDataByIndex.find(index(part));
    // Leaves before transact(): removing a record that does not exist changes nothing.
    if (found == mDataByIndex.end())
        return;
    transact();
    // The record is destroyed while the map still names it; erasing first would invalidate the
    // iterator.
    found->second->destroy();
    mDataByIndex.erase(found);
}

void MeshShadingData::onRemoveAllData()
{
    assert(assertModCount());
    transact();
    for (const auto& entry : mDataByIndex)
        entry.second->destroy();
    mDataByIndex.clear();
}

Attribute* MeshShadingData::onClone(Creator& creator, CloneInfo& info) const
{
    auto* clone = new MeshShadingData(creator, info);
    // Each record is cloned for the new attribute and keeps its index, so the clone's records
    // match sub-meshes in the same order.
    for (const auto& [i, data] : mDataByIndex)
        clone->mDataByIndex[i] = data->clone(clone);
    return clone;
}

void MeshShadingData::onSiblingModified(const Modification& modification)
{
    ShadingData::onSiblingModified(modification);
    const Mesh* mesh = owner() ? owner()->findAttribute<Mesh>() : nullptr;
    if (!mesh || !dynamic_cast<const TypedMod<Mesh>*>(&modification))
        return;
    // Keys run from 0 to numSubMeshes() - 1, so the first key at or above the count starts the
    // stale tail. With 3 sub-meshes and records at 0, 2, 3 and 5, this finds 3, and the loop below
    // drops 3 and 5.
    auto vanished = mDataByIndex.lower_bound(mesh->numSubMeshes());
    if (vanished == mDataByIndex.end())
        return;
    // Opened only once a stale record is found, so other mesh changes send nothing from here. The
    // send follows the loop, when the map is already trimmed.
    TypedMod<ShadingData> mod(this);
    transact();
    while (vanished != mDataByIndex.end()) {
        vanished->second->destroy();
        // Erasing invalidates the current iterator; the returned one is the next entry, or the
        // end.
        vanished = mDataByIndex.erase(vanished);
    }
    mod.send();
}

void MeshShadingData::onMerge(const MergeMap& map)
{
    ShadingData::onMerge(map);
    // The records are reached through this map, so the merge is passed on to them here.
    for (const auto& entry : mDataByIndex)
        entry.second->merge(map);
}

void MeshShadingData::onTransact(akTXN::Serializer& s)
{
    s.doStart(this, nullptr);
    ShadingData::onTransact(s);
    s.member(mDataByIndex);
    s.doEnd(this);
}

void MeshShadingData::onTxnDestroyed()
{
    ShadingData::onTxnDestroyed();
    transact();
    // Destroys the records but, unlike onRemoveAllData, leaves their entries in the map.
    for (const auto& entry : mDataByIndex)
        entry.second->destroy();
}

void MeshShadingData::writePF(akPF::WriteInterface& wi) const
{
    ioWriteContext& context = wi.getContext();
    WriteInterface* dmd = WriteInterface::find(wi);
    // Checked before a sub-packet is opened: without this interface the records' packets could not
    // be written, and the references would name nothing.
    if (!dmd) {
        context.setError(ioContextError);
        return;
    }
    {
        ioSubPacketScope sub(context);
        ShadingData::writePF(wi);
    }

    ioSubPacketScope sub(context);
    context.writeInt(mDataByIndex.size());
    for (const auto& [i, data] : mDataByIndex) {
        context.writeInt(i);
        // The record's packet goes first because readPF adopts the record as soon as it reads the
        // reference.
        dmd->writeMaterialData(data);
        context.writeReference(WriteInterface::identity(data), false);
    }
}

void MeshShadingData::readPF(akPF::ReadInterface& ri)
{
    ioReadContext& context = ri.getContext();
    ReadInterface* dri = ReadInterface::require(ri);
    if (!dri)
        return;

    {
        ioSubPacketScope sub(context);
        ShadingData::readPF(ri);
    }

    ioSubPacketScope sub(context);
    const int numRecords = dri->readCount();
    for (int i = 0; i < numRecords && dri->readOK(); ++i) {
        const int part = context.readInt();
        // Each record's packet comes just before its reference.
        MaterialData* data = dri->adoptRecord(context.readReferenceUsage());
        // Skipping the row before the map is touched keeps null records out; if the read has
        // failed, the loop condition then ends it.
        if (!data)
            continue;
        // A new index yields a null slot. For a repeated index the last row wins: rows (2, A) and
        // (2, B) release A and leave B under 2, so A is not left adopted with no entry naming it.
        MaterialData*& slot = mDataByIndex[part];
        if (slot)
            dri->releaseRecord(slot);
        slot = data;
    }
}

}  // namespace akDMD
