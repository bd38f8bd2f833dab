/*
 * Copies typed values as raw bytes into the packet buffer last given to setPacket. Scalars,
 * strings and arrays all end in put, which passes them on to that buffer, so a packet has to be
 * set before the first value is written. allocPacket makes the kind of buffer that setPacket
 * expects back. No array writer here stores its count.
 */
#include "Components/Base/PacketFile/ioWriteContextBinary.h"

#include "Components/Base/PacketFile/ioPacketFileBinaryBuffer.h"

#include <bit>
#include <cstring>

// The writers pass the address of a value straight to put, so a big-endian build would need byte
// swapping in each multi-byte writer.
static_assert(std::endian::native == std::endian::little,
              "the binary writer stores the machine's byte order as little-endian");

ioWriteContextBinary::ioWriteContextBinary(ioBufferedStreamOutput& out) : ioWriteContext(out) {}

ioPacketFileBuffer* ioWriteContextBinary::allocPacket()
{
    return new ioPacketFileBinaryBuffer;
}

void ioWriteContextBinary::setPacket(ioPacketFileBuffer* packet)
{
    // The cast is unchecked: a non-null packet must be an ioPacketFileBinaryBuffer, such as
    // allocPacket returns. Only the pointer is kept, and nothing here deletes it.
    mBuffer = static_cast<ioPacketFileBinaryBuffer*>(packet);
}

void ioWriteContextBinary::put(const void* bytes, std::int64_t count)
{
    // With no packet set, the bytes are dropped without an error.
    if (mBuffer)
        mBuffer->put(bytes, count);
}

void ioWriteContextBinary::writeBool(bool value)
{
    const char byte = value ? 1 : 0;
    put(&byte, 1);
}

void ioWriteContextBinary::writeChar(char value)
{
    put(&value, 1);
}
void ioWriteContextBinary::writeUChar(unsigned char value)
{
    put(&value, 1);
}
void ioWriteContextBinary::writeShort(short value)
{
    put(&value, 2);
}
void ioWriteContextBinary::writeUShort(unsigned short value)
{
    put(&value, 2);
}
void ioWriteContextBinary::writeInt(int value)
{
    put(&value, 4);
}
void ioWriteContextBinary::writeUInt(unsigned int value)
{
    put(&value, 4);
}
void ioWriteContextBinary::writeInt64(std::int64_t value)
{
    put(&value, 8);
}
void ioWriteContextBinary::writeUInt64(std::uint64_t value)
{
    put(&value, 8);
}
void ioWriteContextBinary::writeFloat(float value)
{
    put(&value, 4);
}
void ioWriteContextBinary::writeDouble(double value)
{
    put(&value, 8);
}

void ioWriteContextBinary::writeCString(const char* text)
{
    if (!text)
        text = "";
    // The added one takes in the terminating NUL: "ab" is 3 bytes, and a null or empty text is 1.
    put(text, std::int64_t(std::strlen(text)) + 1);
}

void ioWriteContextBinary::writeBoolArray(const bool* values, int count)
{
    // Goes through the virtual writeBool, so a derived context that overrides it also handles each
    // element. The other arrays are copied as one block.
    for (int i = 0; i < count; ++i)
        writeBool(values[i]);
}

void ioWriteContextBinary::writeCharArray(const char* values, int count)
{
    putArray(values, count);
}
void ioWriteContextBinary::writeUCharArray(const unsigned char* values, int count)
{
    putArray(values, count);
}
void ioWriteContextBinary::writeShortArray(const short* values, int count)
{
    putArray(values, count);
}
void ioWriteContextBinary::writeUShortArray(const unsigned short* values, int count)
{
    putArray(values, count);
}
void ioWriteContextBinary::writeIntArray(const int* values, int count)
{
    putArray(values, count);
}
void ioWriteContextBinary::writeUIntArray(const unsigned int* values, int count)
{
    putArray(values, count);
}
void ioWriteContextBinary::writeInt64Array(const std::int64_t* values, int count)
{
    putArray(values, count);
}
void ioWriteContextBinary::writeUInt64Array(const std::uint64_t* values, int count)
{
    putArray(values, count);
}
void ioWriteContextBinary::writeFloatArray(const float* values, int count)
{
    putArray(values, count);
}
void ioWriteContextBinary::writeDoubleArray(const double* values, int count)
{
    putArray(values, count);
}

void ioWriteContextBinary::writeRawByte(signed char value)
{
    put(&value, 1);
}

ioHeader ioWriteContextBinary::getHeader() const
{
    return ioHeader(ioWriteBinary);
}

ioWriteContext* ioPacketFileWriteBinary(ioBufferedStreamOutput& out)
{
    return new ioWriteContextBinary(out);
}
