// ioReferenceMapImpl, the reference map that every context uses.

#pragma once

#include "Components/Base/PacketFile/ioReferenceMap.h"
#include "Components/Base/Root/vxSTL/vxMap.h"
#include "Components/Base/Root/vxSTL/vxVector.h"

/// A usage of an id made before the id was defined.
struct ioPendingReference {
    void** slot;  // filled when the id gets defined; null for a counted usage
    ioPacketType* type;
    int tag;
    ioPendingReference* next;  // the list is newest first
};

/// What the map knows of one id.
struct ioReferenceDefinition {
    bool inUse = false;  // some operation touched the id
    bool defined = false;
    bool live = true;    // false once undefined
    bool alias = false;  // the object came through an alias
    int useCount = 0;
    void* object = nullptr;
    ioPacketType* definingType = nullptr;
    ioPendingReference* pending = nullptr;  // owned
};

/// Entries are addressed by id in constant time, in chunks of 50,000 bytes
/// that are added whole and never move. The table grows, on association and
/// resolving, to 10, 100 or 1,000 entries for ids below those, and to the id
/// plus 20,000 beyond. Ids that come from a file are bounded by the reading
/// context before they reach the map.
class ioReferenceMapImpl : public ioReferenceMap {
public:
    ioReferenceMapImpl();
    ~ioReferenceMapImpl() override;

    int newReference(void* object) override;
    void associatePtrWithReference(int id, void* object, bool alias) override;
    int findReference(const void* object) override;
    bool isReferenceDefined(int id) override;
    void* getReferenceDefinition(int id) override;
    void defineReference(int id, ioPacketType* type) override;
    void useReference(int id, ioPacketType* type, int tag) override;
    void undefineReference(void* object) override;
    void undefineReference(int id) override;
    void resolveReferenceUsage(int id, void** slot, ioPacketType* type, int tag) override;
    void verifyReferenceMap(ioClientReadContext& client) override;
    void reportUnresolvedPtrs(ioPacketType* type, vxRTB::Function2Args<void*, int>& function) override;

    /// The number of entries the table has room for.
    int numEntries() const { return mNumEntries; }
    int highestId() const { return mHighestId; }

    static constexpr int kChunkBytes = 50000;
    static constexpr int kEntriesPerChunk = kChunkBytes / int(sizeof(ioReferenceDefinition));

private:
    // The entry of an id below numEntries().
    ioReferenceDefinition& entry(int id);
    bool hasEntry(int id) const { return id >= 1 && id < mNumEntries; }
    void growFor(int id);
    void touch(int id, ioReferenceDefinition& e);

    vx::map<const void*, int> mObjects;
    vx::vector<ioReferenceDefinition*> mChunks;  // each kEntriesPerChunk entries, owned
    int mNumEntries = 0;
    int mLastId = 0;
    int mHighestId = 0;
};
