/*
 * Drives the reading of a packet file. readFile loads the registry, looks up the end type and
 * calls readPacket until the status leaves ok; readPacket frames one packet and hands it to the
 * read of its type, which pulls values back through this context and may open chunks and
 * sub-packets. Ids taken by readReference are checked against the amount of input before they
 * reach the reference map. The status ties it together: a bad id, a stream failure or the end
 * packet sets it, and the loop stops there.
 */
#include "Components/Base/PacketFile/ioReadContext.h"

#include "Components/Base/PacketFile/ioBufferedStreamInput.h"
#include "Components/Base/PacketFile/ioClientReadContext.h"
#include "Components/Base/PacketFile/ioPacketFileBuffer.h"
#include "Components/Base/PacketFile/ioPacketFileError.h"
#include "Components/Base/PacketFile/ioPacketRegistry.h"
#include "Components/Base/PacketFile/ioPacketType.h"

ioReadContext::ioReadContext(ioReadMethod method, ioBufferedStreamInput& in) : mIn(in), mMethod(method) {}

ioPacketType* ioReadContext::packetType() const
{
    return currentPacket() ? currentPacket()->getType() : nullptr;
}

bool ioReadContext::acceptReferenceId(std::int64_t id)
{
    // The id arrives as 64 bits, so an unsigned value above 0x7fffffff is refused here instead of
    // turning negative. With 1000 input bytes counted, ids up to 66536 pass.
    if (id >= 0 && id <= 0x7fffffff && id <= mInputBytes + kReferenceIdSlack)
        return true;
    setError(ioContextBadInput);
    return false;
}

void ioReadContext::definePacketReference(void* object)
{
    defineReference(mPacketReference, object);
}

void* ioReadContext::readReferenceUsage()
{
    int id = 0;
    return readReferenceUsage(id);
}

void* ioReadContext::readReferenceUsage(int& id)
{
    id = readReference();
    // A null result covers both cases, but id tells them apart: it stays 0 for no reference or a
    // refused one, and keeps the number when that id is merely undefined so far.
    if (id == 0 || !getReferenceMap().isReferenceDefined(id))
        return nullptr;
    useReference(id);
    return getReferenceMap().getReferenceDefinition(id);
}

void ioReadContext::readReferenceUsage(void* slot, int tag)
{
    resolveReference(readReference(), slot, tag);
}

void ioReadContext::readReferenceDefinition(void* object)
{
    defineReference(readReference(), object);
}

int ioReadContext::readReference()
{
    const unsigned id = readUInt();
    return acceptReferenceId(id) ? int(id) : 0;
}

void ioReadContext::defineReference(int id, void* object)
{
    // Id 0, which readReference also gives for a refused id, defines nothing and sets no status
    // here.
    if (id <= 0 || !acceptReferenceId(id))
        return;
    ioReferenceMap& map = getReferenceMap();
    map.associatePtrWithReference(id, object, false);
    map.defineReference(id, packetType());
    // Whichever call defines the packet's own id, this marks it as done for the check at the end
    // of readPacket.
    if (id == mPacketReference)
        mReferenceDefined = true;
}

void ioReadContext::defineReferenceAlias(int id, void* object)
{
    if (id <= 0 || !acceptReferenceId(id))
        return;
    ioReferenceMap& map = getReferenceMap();
    map.associatePtrWithReference(id, object, true);
    map.defineReference(id, packetType());
    if (id == mPacketReference)
        mReferenceDefined = true;
}

void ioReadContext::resolveReference(int id, void* slot, int tag)
{
    // After a refused id the slot still goes to the map, under id 0.
    if (id != 0 && !acceptReferenceId(id))
        id = 0;
    getReferenceMap().resolveReferenceUsage(id, static_cast<void**>(slot), packetType(), tag);
}

void ioReadContext::useReference(int id)
{
    getReferenceMap().useReference(id, packetType(), 0);
}

void ioReadContext::useReference(void* object)
{
    const int id = getReferenceMap().findReference(object);
    if (id > 0)
        useReference(id);
}

void ioReadContext::readFile(ioClientReadContext& client)
{
    if (getStatus() != ioContextOk)
        return;
    if (!mRegistry) {
        setError(ioContextError);
        return;
    }
    mRegistry->init();
    if (mRegistry->readRegistry(mIn) != 0) {
        setError(ioContextBadInput);
        return;
    }
    // Found once, after the registry is read, so that readPacket can compare pointers. If it is
    // null it matches no packet, as readPacket rejects a null type first.
    mEndType = mRegistry->lookup("packetFile_EOF");
    // readPacket uses the current packet without a null check, so one has to be pushed before the
    // loop.
    pushPacket();
    while (getStatus() == ioContextOk)
        readPacket(client);
    popPacket();
    // End of file is the normal way out of the loop. After any other status the reference check is
    // skipped and the status is left for the caller.
    if (getStatus() == ioContextEndOfFile) {
        getReferenceMap().verifyReferenceMap(client);
        clearEndOfFile();
    }
}

void ioReadContext::readPacket(ioClientReadContext& client)
{
    ioPacketFileBuffer* packet = currentPacket();
    packet->reset(nullptr);
    // Cleared for each packet, or the id of the previous one would be taken for this one's.
    mPacketReference = 0;
    mReferenceDefined = false;

    const int flags = packet->readPacketStart(this, mIn);
    takeStreamStatus(mIn.getStatus());
    if (getStatus() != ioContextOk)
        return;
    ioPacketType* type = packet->getType();
    if (!type) {
        setError(ioContextBadInput);
        return;
    }
    type->countPacket();
    if (type == mEndType) {
        packet->readPacketEnd(this);
        setError(ioContextEndOfFile);
        return;
    }
    // Flag 1 means that an id comes before the data, flag 0 that none does. With any other value
    // the type's read is not called, but the packet is still ended below.
    if (flags == 0 || flags == 1) {
        if (flags == 1)
            mPacketReference = readReference();
        // A refused id has set the status by now, which keeps the client from reading the rest.
        if (getStatus() == ioContextOk) {
            client.prePacketRead();
            type->read(client);
            client.postPacketRead();
        }
    }
    packet->readPacketEnd(this);

    // With flag 1 and id 12, a client read that never defines 12 ends in the fatal error, unless
    // the packet is no longer valid.
    if (mPacketReference != 0 && !mReferenceDefined && packet->isValidPacket()) {
        ioPacketFileError("ioPacketFile: A packet type: '%s'\n", type->getName());
        ioPacketFileError("  had a reference associated with it but no \n");
        ioPacketFileError("  definition was provided by the client code.\n");
        ioPacketFileError("  The undefined reference is: %d.\n", mPacketReference);
        fatalError();
    }
}

void ioReadContext::nextChunk()
{
    ioPacketFileBuffer* packet = currentPacket();
    if (!packet)
        return;
    // The previous chunk is closed here, so clients only announce the next one.
    if (packet->isChunkOpen()) {
        packet->readChunkEnd(this);
        packet->setChunkOpen(false);
    }
    packet->setChunkOpen(true);
    packet->readChunkStart(this);
}

void ioReadContext::startSubPacket()
{
    if (!currentPacket())
        return;
    currentPacket()->enterLevel();
    currentPacket()->readSubPacketStart(this);
}

void ioReadContext::endSubPacket()
{
    // An end without a matching start is ignored, so the depth cannot drop below zero.
    if (!currentPacket() || currentPacket()->getDepth() == 0)
        return;
    currentPacket()->readSubPacketEnd(this);
    currentPacket()->leaveLevel();
}
