// ioPacketType, a named kind of packet and the hooks through which reading a
// file reaches the code that understands it.

#pragma once

#include "Components/Base/String/vxStringCString.h"

class ioClientReadContext;

/// A packet type: its name, the id that its registry gives it, and the client
/// code that reads its packets. The base type reads nothing: packets of names
/// that no client registered are skipped.
class ioPacketType {
public:
    enum flagBits {
        reportedUnresolvedPointer = 1,
        reportedUnreferencedMemory = 2,
    };

    explicit ioPacketType(const char* name);
    virtual ~ioPacketType();

    ioPacketType(const ioPacketType&) = delete;
    ioPacketType& operator=(const ioPacketType&) = delete;

    /// Reads one packet of this type. The base marks the packet invalid, so
    /// that its content is skipped without complaint.
    virtual void read(ioClientReadContext& client);
    /// End-of-read reports (see ioReferenceMap); the base ones do nothing.
    virtual void memoryNotReferenced(ioClientReadContext& client, void* object);
    virtual void hasUnresolvedPointer(ioClientReadContext& client, void* object, int tag);

    const char* getName() const { return mName.asChar(); }
    /// -1 until a registry gives the type an id.
    int getId() const { return mId; }
    void setId(int id) { mId = id; }
    /// Packets written or read through this type so far.
    int getCount() const { return mCount; }
    int countPacket() { return ++mCount; }
    int getFlags() const { return mFlags; }

    void handleUnreferencedMemory(ioClientReadContext& client, void* object);
    void handleUnresolvedPtr(ioClientReadContext& client, void* object, int tag);

private:
    vxString::CString mName;
    int mId = -1;
    int mCount = 0;
    int mFlags = 0;
};
