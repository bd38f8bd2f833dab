/*
 * Reads a packet through the callback it owns, or falls back on ioPacketType::read without one.
 */
#include "Components/Base/PacketFile/ioSimplePacketType.h"

ioSimplePacketType::ioSimplePacketType(const char* name, ioReadCallback* callback)
    : ioPacketType(name), mCallback(callback)
{
}

void ioSimplePacketType::read(ioClientReadContext& client)
{
    if (mCallback)
        mCallback->read();
    else
        ioPacketType::read(client);
}
