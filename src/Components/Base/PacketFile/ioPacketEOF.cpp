/*
 * Provides the packet type that marks a file's end; write only opens the packet, read takes
 * nothing.
 */
#include "Components/Base/PacketFile/ioPacketEOF.h"

#include "Components/Base/PacketFile/ioWriteContext.h"

ioPacketEOF::ioPacketEOF() : ioPacketType("packetFile_EOF") {}

void ioPacketEOF::read(ioClientReadContext&) {}

void ioPacketEOF::write(ioWriteContext& context)
{
    context.startPacket(getName(), nullptr);
}
