// ioContext, what the writing and reading contexts of a packet file share.

#pragma once

#include "Components/Base/PacketFile/ioBufferedStream.h"
#include "Components/Base/PacketFile/ioReferenceMap.h"
#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxVector.h"

class ioPacketFileBuffer;
class ioPacketRegistry;
class ioPacketType;

/// The outcome of a file's write or read. The first failure is kept.
enum ioContextStatus {
    ioContextOk = 0,
    /// No registry, a packet still open at endFile, an unregistered type
    /// written, a fatal read error, or an input or output error below.
    ioContextError = 1,
    ioContextOpenFailed = 2,
    /// The end packet has been read; readFile turns it into ioContextOk.
    ioContextEndOfFile = 3,
    /// The input ended early, a bad registry, a packet whose type id the
    /// registry does not hold, or a packet whose content runs past its
    /// bounds or names an impossible reference id.
    ioContextBadInput = 4,
    ioContextNoSpace = 5,
    ioContextChecksumMismatch = 7,
};

/// The registry (the caller's), the stack of packets being assembled or
/// read, the reference map and the status. Each stack level keeps its packet
/// buffer for the packets that later use that level.
class ioContext {
public:
    ioContext();
    virtual ~ioContext();

    ioContext(const ioContext&) = delete;
    ioContext& operator=(const ioContext&) = delete;

    /// Retire an object's id (see ioReferenceMap).
    virtual void undefineReference(void* object);
    virtual void undefineReference(int id);
    /// A new, empty packet buffer of the encoding; the context owns it.
    virtual ioPacketFileBuffer* allocPacket() = 0;
    /// Tells the encoding which buffer is current, or none.
    virtual void setPacket(ioPacketFileBuffer* packet) = 0;

    ioContextStatus getStatus() const { return mStatus; }
    /// Records a failure unless one is recorded already.
    void setError(ioContextStatus status);
    /// Records the failure that a stream status stands for, if any.
    void takeStreamStatus(ioBufferedStream::streamStatus status);

    void setRegistry(ioPacketRegistry* registry) { mRegistry = registry; }
    ioPacketRegistry* getRegistry() const { return mRegistry; }
    /// The registry's type with that id, or null.
    ioPacketType* lookupType(int id) const;
    ioReferenceMap& getReferenceMap() const { return *mReferenceMap; }

    /// The buffer of the packet on top of the stack, or null.
    ioPacketFileBuffer* currentPacket() const { return mPacket; }
    int getStackTop() const { return mTop; }
    void pushPacket();
    void popPacket();
    /// A writer drops the packet it is assembling; a reader marks a packet
    /// that it does not read.
    void invalidPacket();
    /// Lists the open packets on the diagnostics and records status 1. The
    /// caller goes on; a read ends after the current packet.
    void fatalError();

    /// Whether the object has a live id that has been defined.
    bool isReferenceDefined(const void* object) const;
    void* getReferenceDefinition(int id) const;

protected:
    /// Turns the end of file, once the read is complete, into success.
    void clearEndOfFile()
    {
        if (mStatus == ioContextEndOfFile)
            mStatus = ioContextOk;
    }

    ioPacketRegistry* mRegistry = nullptr;

private:
    ioPacketFileBuffer* mPacket = nullptr;
    vx::Reference<ioReferenceMap> mReferenceMap;
    vx::vector<ioPacketFileBuffer*> mStack;  // owned
    int mTop = -1;
    ioContextStatus mStatus = ioContextOk;
};
