// History contents, inside the registry's sub-packet:
//   sub-packet 1: the attribute base sub-packet
//   sub-packet 2: the manager's reference (its own packet comes first),
//                 int n, n x (int key, sub-object),
//                 int n, n x (sub-object, int key),
//                 int n, n x (int key, item)
// A sub-object is a sub-packet: the object's reference, then what the
// object's primary attribute writes for the part.
#include "Framework/DataModel/defn/Attributes/akDMDHistory.h"

#include "Components/Base/PacketFile/ioReadContext.h"
#include "Components/Base/PacketFile/ioSubPacketScope.h"
#include "Components/Base/PacketFile/ioWriteContext.h"
#include "Framework/DataModel/defn/PacketFile/akDMDReadInterface.h"
#include "Framework/DataModel/defn/PacketFile/akDMDWriteInterface.h"
#include "Framework/DataModel/defn/akDMDDocument.h"
#include "Framework/DataModel/defn/akDMDMergeMap.h"
#include "Framework/History/PacketFile/akHSTWriteInterface.h"
#include "Framework/History/akHSTManager.h"
#include "Framework/PacketFile/akPFReadInterface.h"
#include "Framework/PacketFile/akPFWriteInterface.h"

#include <algorithm>

namespace akDMD {

History::History(Creator& creator, akDMD::Object* owner) : Attribute(creator, owner), mManager(akHST::Manager::create())
{
}

void History::onTransact(akTXN::Serializer& s)
{
    s.doStart(this, nullptr);
    Attribute::onTransact(s);
    s.member(mManager);
    s.member(mKeyToSubObject);
    s.member(mSubObjectToKey);
    s.member(mKeyToValue);
    s.doEnd(this);
}

void History::onTxnDestroyed()
{
    if (mManager) {
        // A key may have a row in both tables; the manager frees a key once.
        for (const auto& row : mKeyToSubObject)
            mManager->removeKey(row.first);
        for (const auto& row : mKeyToValue)
            if (!mKeyToSubObject.count(row.first))
                mManager->removeKey(row.first);
        mManager->txnDestroy();
    }
    Attribute::onTxnDestroyed();
}

void History::onMerge(const MergeMap& map)
{
    Attribute::onMerge(map);
    Document* sourceDocument = map.getMergeSource();
    History* source = sourceDocument ? sourceDocument->getHistory() : nullptr;
    if (!source || source == this || !source->mManager || !mManager)
        return;
    transact();
    vx::map<int, int> renumber;
    mManager->merge(*source->mManager, renumber);
    const auto renumbered = [&renumber](int key) {
        auto found = renumber.find(key);
        return found == renumber.end() ? 0 : found->second;
    };
    for (const auto& [key, subObject] : source->mKeyToSubObject) {
        const int newKey = renumbered(key);
        mKeyToSubObject[newKey] = subObject;
        mSubObjectToKey[subObject] = newKey;
    }
    for (const auto& [key, item] : source->mKeyToValue)
        mKeyToValue[renumbered(key)] = item;
}

void History::writePF(akPF::WriteInterface& wi) const
{
    ioWriteContext& context = wi.getContext();
    akHST::WriteInterface* managers = wi.findModuleInterface<akHST::WriteInterface>();
    WriteInterface* dmd = WriteInterface::find(wi);
    if (!managers || !dmd) {
        // Without the manager's and the objects' packets the references would dangle.
        context.setError(ioContextError);
        return;
    }

    {
        ioSubPacketScope sub(context);
        Attribute::writePF(wi);
    }

    ioSubPacketScope sub(context);
    managers->writeManager(mManager);
    context.writeReference(mManager, false);
    context.writeInt(mKeyToSubObject.size());
    for (const auto& [key, subObject] : mKeyToSubObject) {
        context.writeInt(key);
        dmd->writeSubObject(subObject);
    }
    context.writeInt(mSubObjectToKey.size());
    for (const auto& [subObject, key] : mSubObjectToKey) {
        dmd->writeSubObject(subObject);
        context.writeInt(key);
    }
    context.writeInt(mKeyToValue.size());
    for (const auto& [key, item] : mKeyToValue) {
        context.writeInt(key);
        item.writePF(context);
    }
}

void History::readPF(akPF::ReadInterface& ri)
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
    // The manager's packet was written before this one, so its reference
    // resolves at once.
    mManager = dri->adoptManager(context.readReferenceUsage());
    if (mManager) {
        int key;
        const int numSubObjects = dri->readCount();
        for (int i = 0; i < numSubObjects && readKey(*dri, key); ++i) {
            const SubObject subObject = dri->readSubObject();
            if (dri->readOK())
                mKeyToSubObject[key] = subObject;
        }
        const int numKeys = dri->readCount();
        for (int i = 0; i < numKeys && dri->readOK(); ++i) {
            const SubObject subObject = dri->readSubObject();
            if (readKey(*dri, key))
                mSubObjectToKey[subObject] = key;
        }
        const int numValues = dri->readCount();
        for (int i = 0; i < numValues && readKey(*dri, key); ++i) {
            HistoryItem item;
            item.readPF(context);
            if (dri->readOK())
                mKeyToValue[key] = item;
        }
    }
}

bool History::readKey(ReadInterface& dri, int& key) const
{
    key = dri.getContext().readInt();
    if (!dri.readOK())
        return false;
    // Destroying the attribute frees its keys in the manager: only keys the
    // manager holds may be named.
    const vx::vector<int>& free = mManager->freeKeys();
    if (key >= 0 && key < mManager->nextKey() && !std::binary_search(free.begin(), free.end(), key))
        return true;
    dri.fail("a history row names key %d, which its manager does not hold", key);
    return false;
}

}  // namespace akDMD
