/*
 * Keeps two linked tables: object address to id, and id to an entry with the object, its state and
 * its waiting usages. An object is associated with its id first and defined afterwards, because
 * defining copies the entry's object into the waiting slots. Usages that come too early queue on
 * the entry until then, and what remains is reported by the end-of-read check.
 */
#include "Components/Base/PacketFile/ioReferenceMapImpl.h"

#include "Components/Base/PacketFile/ioPacketType.h"

#include <climits>

ioReferenceMapImpl::ioReferenceMapImpl() = default;

ioReferenceMapImpl::~ioReferenceMapImpl()
{
    // Entries do not free their lists themselves, so the pending nodes go before the chunk that
    // points to them.
    for (ioReferenceDefinition* chunk : mChunks) {
        for (int i = 0; i < kEntriesPerChunk; ++i) {
            for (ioPendingReference* p = chunk[i].pending; p;) {
                ioPendingReference* next = p->next;
                delete p;
                p = next;
            }
        }
        delete[] chunk;
    }
}

ioReferenceDefinition& ioReferenceMapImpl::entry(int id)
{
    // With 8-byte pointers an entry takes 32 bytes and a chunk holds 1562, so id 2000 is entry 438
    // of chunk 1.
    return mChunks[id / kEntriesPerChunk][id % kEntriesPerChunk];
}

void ioReferenceMapImpl::growFor(int id)
{
    if (id < mNumEntries)
        return;
    // Wider than int, since id + 20000 can exceed INT_MAX. Id 1234 gives 21234 entries, which take
    // 14 chunks of 1562.
    long long size;
    if (id < 10)
        size = 10;
    else if (id < 100)
        size = 100;
    else if (id < 1000)
        size = 1000;
    else
        size = (long long)id + 20000;
    mNumEntries = int(size < INT_MAX ? size : INT_MAX);
    while ((long long)mChunks.size() * kEntriesPerChunk < mNumEntries)
        mChunks.push_back(new ioReferenceDefinition[kEntriesPerChunk]);
}

// Raises the upper bound of the id scans; an entry changed without this call could be left out of
// them.
void ioReferenceMapImpl::touch(int id, ioReferenceDefinition& e)
{
    e.inUse = true;
    if (id > mHighestId)
        mHighestId = id;
}

int ioReferenceMapImpl::newReference(void* object)
{
    ++mLastId;
    associatePtrWithReference(mLastId, object, false);
    return mLastId;
}

void ioReferenceMapImpl::associatePtrWithReference(int id, void* object, bool alias)
{
    if (!object || id < 1)
        return;
    growFor(id);
    // A later association of the same address replaces its id here, while the older id's entry
    // keeps its object.
    mObjects[object] = id;
    ioReferenceDefinition& e = entry(id);
    e.object = object;
    e.alias = alias;
    touch(id, e);
}

int ioReferenceMapImpl::findReference(const void* object)
{
    if (!object)
        return 0;
    auto found = mObjects.find(object);
    // Retiring an id leaves the address in mObjects, so the live flag decides whether the id found
    // still counts.
    if (found == mObjects.end() || !hasEntry(found->second) || !entry(found->second).live)
        return -1;
    return found->second;
}

bool ioReferenceMapImpl::isReferenceDefined(int id)
{
    if (!hasEntry(id))
        return false;
    const ioReferenceDefinition& e = entry(id);
    return e.live && e.defined;
}

void* ioReferenceMapImpl::getReferenceDefinition(int id)
{
    return hasEntry(id) ? entry(id).object : nullptr;
}

void ioReferenceMapImpl::defineReference(int id, ioPacketType* type)
{
    if (!hasEntry(id))
        return;
    ioReferenceDefinition& e = entry(id);
    e.defined = true;
    e.definingType = type;
    for (ioPendingReference* p = e.pending; p;) {
        if (p->slot)
            *p->slot = e.object;
        // The link is saved before its node is deleted.
        ioPendingReference* next = p->next;
        delete p;
        p = next;
    }
    e.pending = nullptr;
    touch(id, e);
}

// Does not grow the table: an id beyond it is ignored, whereas resolveReferenceUsage makes room
// for it.
void ioReferenceMapImpl::useReference(int id, ioPacketType* type, int tag)
{
    if (!hasEntry(id))
        return;
    ioReferenceDefinition& e = entry(id);
    ++e.useCount;
    if (!e.defined)
        e.pending = new ioPendingReference{nullptr, type, tag, e.pending};
    touch(id, e);
}

void ioReferenceMapImpl::undefineReference(void* object)
{
    const int id = findReference(object);
    if (id > 0)
        undefineReference(id);
}

void ioReferenceMapImpl::undefineReference(int id)
{
    if (!hasEntry(id))
        return;
    ioReferenceDefinition& e = entry(id);
    e.live = false;
    e.object = nullptr;
    touch(id, e);
}

void ioReferenceMapImpl::resolveReferenceUsage(int id, void** slot, ioPacketType* type, int tag)
{
    *slot = nullptr;
    // The slot is already null here, which is the result for id 0.
    if (id < 1)
        return;
    growFor(id);
    ioReferenceDefinition& e = entry(id);
    ++e.useCount;
    if (e.defined)
        *slot = e.object;
    else
        e.pending = new ioPendingReference{slot, type, tag, e.pending};
    touch(id, e);
}

void ioReferenceMapImpl::verifyReferenceMap(ioClientReadContext& client)
{
    for (int id = 1; id <= mHighestId; ++id) {
        ioReferenceDefinition& e = entry(id);
        if (!e.inUse || !e.live)
            continue;
        // The lists are left intact, so reportUnresolvedPtrs still finds these usages during or
        // after the check.
        for (ioPendingReference* p = e.pending; p; p = p->next)
            if (p->type)
                p->type->handleUnresolvedPtr(client, e.object, p->tag);
        if (e.defined && e.useCount == 0 && e.definingType)
            e.definingType->handleUnreferencedMemory(client, e.object);
    }
}

// The slot passed on is null for usages recorded by useReference, so `function` has to accept
// that.
void ioReferenceMapImpl::reportUnresolvedPtrs(ioPacketType* type, vxRTB::Function2Args<void*, int>& function)
{
    for (int id = 1; id <= mHighestId; ++id) {
        ioReferenceDefinition& e = entry(id);
        if (!e.inUse || !e.live)
            continue;
        for (ioPendingReference* p = e.pending; p; p = p->next)
            if (p->type == type)
                function.call(p->slot, p->tag);
    }
}
