/*
 * Supplies the defaults a derived type overrides, and the non-virtual handlers that record a
 * report before passing it to its virtual hook.
 */
#include "Components/Base/PacketFile/ioPacketType.h"

#include "Components/Base/PacketFile/ioClientReadContext.h"
#include "Components/Base/PacketFile/ioReadContext.h"

ioPacketType::ioPacketType(const char* name) : mName(name) {}

ioPacketType::~ioPacketType() = default;

void ioPacketType::read(ioClientReadContext& client)
{
    client.getContext().invalidPacket();
}

void ioPacketType::memoryNotReferenced(ioClientReadContext&, void*) {}

void ioPacketType::hasUnresolvedPointer(ioClientReadContext&, void*, int) {}

void ioPacketType::handleUnreferencedMemory(ioClientReadContext& client, void* object)
{
    // Set first, so an override already sees the bit through getFlags.
    mFlags |= reportedUnreferencedMemory;
    memoryNotReferenced(client, object);
}

void ioPacketType::handleUnresolvedPtr(ioClientReadContext& client, void* object, int tag)
{
    // The bits add up: after both kinds of report getFlags returns 3.
    mFlags |= reportedUnresolvedPointer;
    hasUnresolvedPointer(client, object, tag);
}
