/*
 * Turns a text packet into a heap copy that outlasts the read and is freed with the type.
 */
#include "Components/Base/PacketFile/ioPacketString.h"

#include "Components/Base/PacketFile/ioClientReadContext.h"
#include "Components/Base/PacketFile/ioReadContext.h"

#include <cstring>

ioPacketString::ioPacketString() : ioPacketType("packetFile_string") {}

ioPacketString::~ioPacketString()
{
    for (char* copy : mCopies)
        delete[] copy;
}

void ioPacketString::read(ioClientReadContext& client)
{
    ioReadContext& context = client.getContext();
    const char* text = context.readCString();
    // A copy nobody can refer to would only be kept for nothing.
    if (!text || context.getPacketReference() == 0) {
        context.invalidPacket();
        return;
    }
    // Counts the NUL, so "abc" takes 4 bytes and memcpy brings the terminator along.
    const std::size_t size = std::strlen(text) + 1;
    char* copy = new char[size];
    std::memcpy(copy, text, size);
    // Recorded before the reference is defined, so the destructor already owns the copy.
    mCopies.push_back(copy);
    context.definePacketReference(copy);
}
