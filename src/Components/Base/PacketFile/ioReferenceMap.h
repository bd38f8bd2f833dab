// ioReferenceMap, the bookkeeping of the reference ids that link objects
// across the packets of one file.

#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/RuntimeBinding/vxRTBFunction.h"

class ioClientReadContext;
class ioPacketType;

/// Ids are 32-bit, counted from 1; 0 means no object, and every operation
/// ignores it. Writing, objects get ids in the order in which they are first
/// written. Reading, ids map back to the objects that the client makes,
/// usages that come before their definition are filled in when it arrives,
/// and the end-of-read check reports ids never defined and definitions
/// never used to the packet types concerned.
class ioReferenceMap : public vx::ReferenceCount {
public:
    /// The next id, associated with `object`.
    virtual int newReference(void* object) = 0;
    /// With a non-null object and an id of 1 or more: the id stands for the
    /// object from now on (`alias`: a second address of an object already
    /// defined).
    virtual void associatePtrWithReference(int id, void* object, bool alias) = 0;
    /// 0 for null; the object's live id; -1 for an object without one.
    virtual int findReference(const void* object) = 0;
    virtual bool isReferenceDefined(int id) = 0;
    virtual void* getReferenceDefinition(int id) = 0;
    /// Marks the id defined by a packet of `type` and fills every slot that
    /// waited for it.
    virtual void defineReference(int id, ioPacketType* type) = 0;
    /// Counts a usage; one of an id not yet defined is remembered for the
    /// end-of-read check.
    virtual void useReference(int id, ioPacketType* type, int tag) = 0;
    /// Retires the id: it no longer stands for its object, which gets a new
    /// id if written again.
    virtual void undefineReference(void* object) = 0;
    virtual void undefineReference(int id) = 0;
    /// `*slot` receives the id's object now, or when the id gets defined;
    /// it is null until then.
    virtual void resolveReferenceUsage(int id, void** slot, ioPacketType* type, int tag) = 0;
    /// The end-of-read check: each usage still waiting is reported to its
    /// type with handleUnresolvedPtr, each definition nobody used to its
    /// defining type with handleUnreferencedMemory.
    virtual void verifyReferenceMap(ioClientReadContext& client) = 0;
    /// Calls `function` with the slot and tag of each usage of `type` still
    /// waiting, ids in order, newest usage first.
    virtual void reportUnresolvedPtrs(ioPacketType* type, vxRTB::Function2Args<void*, int>& function) = 0;
};
