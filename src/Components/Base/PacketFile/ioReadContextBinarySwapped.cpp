/*
 * Reads multi-byte values stored in the opposite byte order to the machine's. Data is taken
 * through the base class as it lies in the packet, then each value is reversed byte by byte, by
 * takeSwapped for scalars and takeSwappedArray for arrays. Header words come as separate bytes, so
 * decodeWord puts them together directly without reversing.
 */
#include "Components/Base/PacketFile/ioReadContextBinarySwapped.h"

#include <algorithm>
#include <cstring>

namespace {

// Works on the bytes in memory, so the same code serves integers and floating-point types: the
// short 0x0102 becomes 0x0201. memcpy avoids reading the value through a pointer of another type.
template <class T>
T reversed(T value)
{
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    std::reverse(bytes, bytes + sizeof(T));
    std::memcpy(&value, bytes, sizeof(T));
    return value;
}

}  // namespace

ioReadContextBinarySwapped::ioReadContextBinarySwapped(ioReadMethod method, ioBufferedStreamInput& in)
    : ioReadContextBinary(method, in)
{
}

template <class T>
T ioReadContextBinarySwapped::takeSwapped()
{
    // A refused read needs no test here, since zero reversed is still zero.
    return reversed(takeValue<T>());
}

template <class T>
void ioReadContextBinarySwapped::takeSwappedArray(T* values, int count)
{
    // The array is filled in one block and then reversed in place. After a refusal it holds only
    // zeros and the loop is skipped; for a count of zero or less takeArray succeeds and the loop
    // does not run.
    if (takeArray(values, count))
        for (int i = 0; i < count; ++i)
            values[i] = reversed(values[i]);
}

short ioReadContextBinarySwapped::readShort()
{
    return takeSwapped<short>();
}
unsigned short ioReadContextBinarySwapped::readUShort()
{
    return takeSwapped<unsigned short>();
}
int ioReadContextBinarySwapped::readInt()
{
    return takeSwapped<int>();
}
unsigned int ioReadContextBinarySwapped::readUInt()
{
    return takeSwapped<unsigned int>();
}
std::int64_t ioReadContextBinarySwapped::readInt64()
{
    return takeSwapped<std::int64_t>();
}
std::uint64_t ioReadContextBinarySwapped::readUInt64()
{
    return takeSwapped<std::uint64_t>();
}
float ioReadContextBinarySwapped::readFloat()
{
    return takeSwapped<float>();
}
double ioReadContextBinarySwapped::readDouble()
{
    return takeSwapped<double>();
}

void ioReadContextBinarySwapped::readShortArray(short* values, int count)
{
    takeSwappedArray(values, count);
}
void ioReadContextBinarySwapped::readUShortArray(unsigned short* values, int count)
{
    takeSwappedArray(values, count);
}
void ioReadContextBinarySwapped::readIntArray(int* values, int count)
{
    takeSwappedArray(values, count);
}
void ioReadContextBinarySwapped::readUIntArray(unsigned int* values, int count)
{
    takeSwappedArray(values, count);
}
void ioReadContextBinarySwapped::readInt64Array(std::int64_t* values, int count)
{
    takeSwappedArray(values, count);
}
void ioReadContextBinarySwapped::readUInt64Array(std::uint64_t* values, int count)
{
    takeSwappedArray(values, count);
}
void ioReadContextBinarySwapped::readFloatArray(float* values, int count)
{
    takeSwappedArray(values, count);
}
void ioReadContextBinarySwapped::readDoubleArray(double* values, int count)
{
    takeSwappedArray(values, count);
}

std::int32_t ioReadContextBinarySwapped::decodeWord(const unsigned char* b) const
{
    // The first byte is the highest, so 00 00 01 2C gives 300. Shifts make the result independent
    // of the machine's own order, and the unsigned casts keep a first byte of 0x80 or more from
    // overflowing an int.
    return std::int32_t(std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 |
                        std::uint32_t(b[3]));
}

ioReadContext* ioPacketFileReadBinarySwapped(ioReadMethod method, ioBufferedStreamInput& in)
{
    return new ioReadContextBinarySwapped(method, in);
}
