/*
 * Reads multi-byte values whose bytes can be used just as they lie in the packet. Each scalar is a
 * takeValue and each array a single takeArray of the right type, so the bounds check and the
 * zeroing on failure come from the base class. Only decodeWord, used for packet-header words,
 * assembles its value by hand.
 */
#include "Components/Base/PacketFile/ioReadContextBinarySameEndian.h"

ioReadContextBinarySameEndian::ioReadContextBinarySameEndian(ioReadMethod method, ioBufferedStreamInput& in)
    : ioReadContextBinary(method, in)
{
}

short ioReadContextBinarySameEndian::readShort()
{
    return takeValue<short>();
}
unsigned short ioReadContextBinarySameEndian::readUShort()
{
    return takeValue<unsigned short>();
}
int ioReadContextBinarySameEndian::readInt()
{
    return takeValue<int>();
}
unsigned int ioReadContextBinarySameEndian::readUInt()
{
    return takeValue<unsigned int>();
}
std::int64_t ioReadContextBinarySameEndian::readInt64()
{
    return takeValue<std::int64_t>();
}
std::uint64_t ioReadContextBinarySameEndian::readUInt64()
{
    return takeValue<std::uint64_t>();
}
float ioReadContextBinarySameEndian::readFloat()
{
    return takeValue<float>();
}
double ioReadContextBinarySameEndian::readDouble()
{
    return takeValue<double>();
}

void ioReadContextBinarySameEndian::readShortArray(short* values, int count)
{
    // One bounds check covers the block: 100 shorts ask for 200 bytes, and if those do not fit,
    // the whole array becomes zero, including elements that were available.
    takeArray(values, count);
}
void ioReadContextBinarySameEndian::readUShortArray(unsigned short* values, int count)
{
    takeArray(values, count);
}
void ioReadContextBinarySameEndian::readIntArray(int* values, int count)
{
    takeArray(values, count);
}
void ioReadContextBinarySameEndian::readUIntArray(unsigned int* values, int count)
{
    takeArray(values, count);
}
void ioReadContextBinarySameEndian::readInt64Array(std::int64_t* values, int count)
{
    takeArray(values, count);
}
void ioReadContextBinarySameEndian::readUInt64Array(std::uint64_t* values, int count)
{
    takeArray(values, count);
}
void ioReadContextBinarySameEndian::readFloatArray(float* values, int count)
{
    takeArray(values, count);
}
void ioReadContextBinarySameEndian::readDoubleArray(double* values, int count)
{
    takeArray(values, count);
}

std::int32_t ioReadContextBinarySameEndian::decodeWord(const unsigned char* b) const
{
    // The first byte is the lowest, so 2C 01 00 00 gives 300; this agrees with the plain copies
    // above on a little-endian machine. Each byte is widened to unsigned first, as shifting 0x80
    // or more by 24 would overflow an int.
    return std::int32_t(std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
                        std::uint32_t(b[3]) << 24);
}

ioReadContext* ioPacketFileReadBinarySameEndian(ioReadMethod method, ioBufferedStreamInput& in)
{
    return new ioReadContextBinarySameEndian(method, in);
}
