/*
 * Takes values as raw bytes from the current packet's buffer, for the types whose reading needs no
 * byte swapping. The multi-byte readers are left to the derived classes, which use the same take
 * helpers and so end in the same refuse when data runs out.
 */
#include "Components/Base/PacketFile/ioReadContextBinary.h"

#include "Components/Base/PacketFile/ioBufferedStreamInput.h"
#include "Components/Base/PacketFile/ioPacketFileBinaryBuffer.h"

#include <cstring>

ioReadContextBinary::ioReadContextBinary(ioReadMethod method, ioBufferedStreamInput& in) : ioReadContext(method, in) {}

ioPacketFileBuffer* ioReadContextBinary::allocPacket()
{
    return new ioPacketFileBinaryBuffer;
}

void ioReadContextBinary::setPacket(ioPacketFileBuffer* packet)
{
    mBuffer = static_cast<ioPacketFileBinaryBuffer*>(packet);
}

bool ioReadContextBinary::isValidChunk()
{
    return mBuffer && mBuffer->isValidChunk();
}

bool ioReadContextBinary::refuse(void* destination, std::int64_t count)
{
    // None of the value is delivered in part: the whole destination is zeroed. takeValue and
    // takeArray pass only positive counts, which memset needs as its size is unsigned.
    setError(ioContextBadInput);
    std::memset(destination, 0, count);
    return false;
}

bool ioReadContextBinary::readBool()
{
    // Read as a byte, since copying one other than 0 or 1 into a bool would be undefined. Any
    // non-zero byte is true.
    return takeValue<unsigned char>() != 0;
}

char ioReadContextBinary::readChar()
{
    return takeValue<char>();
}
unsigned char ioReadContextBinary::readUChar()
{
    return takeValue<unsigned char>();
}
signed char ioReadContextBinary::readRawByte()
{
    return takeValue<signed char>();
}

const char* ioReadContextBinary::readCString()
{
    const char* text = mBuffer ? mBuffer->takeCString() : nullptr;
    if (text)
        return text;
    setError(ioContextBadInput);
    return "";
}

void ioReadContextBinary::readBoolArray(bool* values, int count)
{
    // Element by element for the same reason, not as one block.
    for (int i = 0; i < count; ++i)
        values[i] = readBool();
}

void ioReadContextBinary::readCharArray(char* values, int count)
{
    takeArray(values, count);
}
void ioReadContextBinary::readUCharArray(unsigned char* values, int count)
{
    takeArray(values, count);
}
