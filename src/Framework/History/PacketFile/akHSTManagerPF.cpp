// Manager contents, inside the registry's sub-packet:
//   relations:    sub-packet { int n, n x (relation packet written first,
//                              then its reference usage) }
//   participants: sub-packet { int n, n x sub-packet { int key, participant } }
//   the key hierarchy
//   keys:         sub-packet { int nextKey, int numFree, numFree x int key }
#include "Components/Base/PacketFile/ioSubPacketScope.h"
#include "Components/Base/PacketFile/ioWriteContext.h"
#include "Framework/History/PacketFile/akHSTReadChecks.h"
#include "Framework/History/PacketFile/akHSTReadInterface.h"
#include "Framework/History/PacketFile/akHSTWriteInterface.h"
#include "Framework/History/akHSTKeyHierarchy.h"
#include "Framework/History/akHSTManager.h"
#include "Framework/History/akHSTRegisterRelationsMsg.h"
#include "Framework/PacketFile/akPFReadInterface.h"
#include "Framework/PacketFile/akPFWriteInterface.h"

#include <algorithm>

namespace akHST {

namespace {

// Every key id of a sound manager lies below nextKey, and ids are handed out
// densely from 0 like reference ids: nextKey is checked as one, so that no
// merge allocates for ids the file could not have numbered.
bool keysConsistent(ioReadContext& context, const Manager& manager)
{
    const int nextKey = manager.nextKey();
    if (!context.acceptReferenceId(nextKey))
        return false;
    const auto below = [nextKey](int key) { return key < nextKey; };
    bool ok = std::all_of(manager.freeKeys().begin(), manager.freeKeys().end(), below) &&
              std::adjacent_find(manager.freeKeys().begin(), manager.freeKeys().end()) == manager.freeKeys().end();
    for (const auto& [key, p] : manager.participants())
        ok = ok && below(key) && !std::binary_search(manager.freeKeys().begin(), manager.freeKeys().end(), key);
    for (const auto& [parent, children] : manager.keyHierarchy().getParentChildMap())
        ok = ok && below(parent) && std::all_of(children.begin(), children.end(), below);
    for (const vx::Reference<Relation>& relation : manager.relations())
        ok = ok && std::all_of(relation->keys().begin(), relation->keys().end(), below);
    if (!ok)
        context.setError(ioContextBadInput);
    return ok;
}

}  // namespace

Manager::Manager(akPF::ReadInterface& ri) : Manager(*ri.txnMgr()) {}

void Manager::writePF(akPF::WriteInterface& wi) const
{
    ioWriteContext& context = wi.getContext();
    WriteInterface* history = wi.findModuleInterface<WriteInterface>();
    if (!history) {
        // Without the relations' own packets the references would dangle.
        context.setError(ioContextError);
        return;
    }

    {
        ioSubPacketScope sub(context);
        context.writeInt(mRelations.size());
        for (const vx::Reference<Relation>& relation : mRelations) {
            history->writeRelation(relation.get());
            context.writeReference(relation.get(), false);
        }
    }

    {
        ioSubPacketScope sub(context);
        context.writeInt(mParticipants.size());
        for (const auto& [key, p] : mParticipants) {
            ioSubPacketScope inner(context);
            context.writeInt(key);
            p->writePF(wi);
        }
    }

    mKeyHierarchy->writePF(wi);

    ioSubPacketScope sub(context);
    context.writeInt(mNextKey);
    context.writeInt(mFreeKeys.size());
    for (int key : mFreeKeys)
        context.writeInt(key);
}

void Manager::readPF(akPF::ReadInterface& ri)
{
    ioReadContext& context = ri.getContext();
    ReadInterface* history = ri.findModuleInterface<ReadInterface>();
    transact();

    {
        ioSubPacketScope sub(context);
        const int numRelations = readCount(context);
        for (int i = 0; i < numRelations && readOK(context); ++i) {
            void* object = context.readReferenceUsage();
            Relation* relation = history ? history->findRelation(object) : nullptr;
            // Not a relation of this file, or one that another manager of the
            // file adopted: a relation has one manager.
            if (!relation || (relation->mManager && relation->mManager != this))
                continue;
            relation->mManager = this;
            mRelations.insert(relation);
        }
    }

    {
        ioSubPacketScope sub(context);
        const int numParticipants = readCount(context);
        for (int i = 0; i < numParticipants && readOK(context); ++i) {
            ioSubPacketScope inner(context);
            int key;
            if (readKey(context, key)) {
                vx::Reference<Participant> p = new Participant(ri.txnMgr());
                p->readPF(ri);
                // Only this manager's relations; a reference to anything else is dropped.
                // Addresses are compared only: a dropped one may not be a relation at all.
                const vx::set<Relation*> listed = p->relations();
                for (Relation* relation : listed) {
                    const bool ours =
                        std::any_of(mRelations.begin(), mRelations.end(),
                                    [relation](const vx::Reference<Relation>& r) { return r.get() == relation; });
                    if (!ours)
                        p->removeRelation(relation);
                }
                mParticipants[key] = p;
            }
        }
    }

    mKeyHierarchy->readPF(ri);

    {
        ioSubPacketScope sub(context);
        mNextKey = context.readInt();
        const int numFree = readCount(context);
        mFreeKeys.clear();
        for (int i = 0; i < numFree && readOK(context); ++i) {
            int key;
            if (readKey(context, key))
                mFreeKeys.push_back(key);
        }
        std::sort(mFreeKeys.begin(), mFreeKeys.end());
    }

    if (readOK(context))
        keysConsistent(context, *this);
}

void Manager::preparePF()
{
    broadcastRegisterRelations();
}

}  // namespace akHST
