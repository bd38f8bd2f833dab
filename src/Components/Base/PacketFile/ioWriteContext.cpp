/*
 * Drives the writing of a packet file, leaving the encoding of values and markers to the derived
 * context and its packet buffers. Each packet is pushed on a stack and filled in its own buffer,
 * and endPacket sends it to the stream and pops it. Chunk and sub-packet calls act on the current
 * packet and do nothing without one.
 */
#include "Components/Base/PacketFile/ioWriteContext.h"

#include "Components/Base/PacketFile/ioBufferedStreamOutput.h"
#include "Components/Base/PacketFile/ioPacketEOF.h"
#include "Components/Base/PacketFile/ioPacketFileBuffer.h"
#include "Components/Base/PacketFile/ioPacketRegistry.h"

ioWriteContext::ioWriteContext(ioBufferedStreamOutput& out) : mOut(out) {}

int ioWriteContext::writeReference(const void* object, bool define)
{
    ioReferenceMap& map = getReferenceMap();
    // A null object yields 0, which is not negative, so no id is made and 0 is written.
    int id = map.findReference(object);
    if (id < 0)
        id = map.newReference(const_cast<void*>(object));
    writeReference(id, define);
    return id;
}

void ioWriteContext::writeReference(int id, bool define)
{
    if (define && currentPacket())
        getReferenceMap().defineReference(id, currentPacket()->getType());
    writeUInt(unsigned(id));
}

void ioWriteContext::startFile()
{
    if (getStatus() != ioContextOk)
        return;
    if (!mRegistry) {
        setError(ioContextError);
        return;
    }
    getHeader().writeHeader(mOut);
    mRegistry->init();
    mRegistry->writeRegistry(mOut, true);
    takeStreamStatus(mOut.getStatus());
}

int ioWriteContext::startPacket(const char* typeName, const void* object)
{
    ioPacketType* type = mRegistry ? mRegistry->lookup(typeName) : nullptr;
    // Pushed even for an unknown type, so that the matching endPacket pops this packet and not the
    // enclosing one.
    pushPacket();
    ioPacketFileBuffer* packet = currentPacket();
    packet->reset(type);
    packet->writePacketStart(this, object ? 1 : 0, type);
    if (!type) {
        setError(ioContextError);
        packet->setValid(false);
    }
    if (object)
        writeReference(object, true);
    return type ? type->countPacket() : 0;
}

void ioWriteContext::closeChunk()
{
    ioPacketFileBuffer* packet = currentPacket();
    if (packet->isChunkOpen()) {
        packet->setChunkOpen(false);
        packet->writeChunkEnd(this);
    }
}

void ioWriteContext::startChunk()
{
    if (!currentPacket())
        return;
    closeChunk();
    currentPacket()->setChunkOpen(true);
    currentPacket()->writeChunkStart(this);
}

void ioWriteContext::startSubPacket()
{
    if (!currentPacket())
        return;
    currentPacket()->enterLevel();
    currentPacket()->writeSubPacketStart(this);
}

void ioWriteContext::endSubPacket()
{
    if (!currentPacket() || currentPacket()->getDepth() == 0)
        return;
    // The open chunk belongs to the inner level, so it is closed before the end marker is written
    // and the level is left.
    closeChunk();
    currentPacket()->writeSubPacketEnd(this);
    currentPacket()->leaveLevel();
}

void ioWriteContext::endPacket()
{
    if (!currentPacket())
        return;
    closeChunk();
    currentPacket()->writePacketEnd(this, mOut);
    popPacket();
}

void ioWriteContext::endFile()
{
    // An earlier error, such as an unregistered type name, also keeps the end packet from being
    // written.
    if (getStatus() != ioContextOk)
        return;
    // Sampled before the end packet is written, so it tells only of packets the caller left open.
    const bool packetOpen = getStackTop() >= 0;
    auto* endType = mRegistry ? dynamic_cast<ioPacketEOF*>(mRegistry->lookup("packetFile_EOF")) : nullptr;
    if (endType) {
        endType->write(*this);
        endPacket();
    }
    // A failure of the stream says more than the packet left open, and wins.
    takeStreamStatus(mOut.getStatus());
    if (packetOpen)
        setError(ioContextError);
}
