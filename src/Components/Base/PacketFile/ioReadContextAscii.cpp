/*
 * Reads packet values from text. Scalar readers go through parse, which converts the text at the
 * buffer's position and then steps over it; the narrow integer types take their low bits from
 * readNumber. Array readers go through readEach, which calls the matching scalar reader for each
 * element. They all work on mBuffer, which setPacket must supply first, and pastEnd turns a
 * missing buffer or exhausted text into the bad input status.
 */
#include "Components/Base/PacketFile/ioReadContextAscii.h"

#include "Components/Base/PacketFile/ioPacketFileAsciiBuffer.h"
#include "Components/Base/Root/vxInt64.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

ioReadContextAscii::ioReadContextAscii(ioReadMethod method, ioBufferedStreamInput& in) : ioReadContext(method, in) {}

ioPacketFileBuffer* ioReadContextAscii::allocPacket()
{
    return new ioPacketFileAsciiBuffer;
}

void ioReadContextAscii::setPacket(ioPacketFileBuffer* packet)
{
    // The unchecked cast relies on the packet having come from allocPacket.
    mBuffer = static_cast<ioPacketFileAsciiBuffer*>(packet);
}

bool ioReadContextAscii::isValidChunk()
{
    return mBuffer && mBuffer->isValidChunk();
}

bool ioReadContextAscii::pastEnd()
{
    if (mBuffer && !mBuffer->atEnd())
        return false;
    setError(ioContextBadInput);
    return true;
}

template <class Parse>
auto ioReadContextAscii::parse(Parse parser)
{
    // Parsing an empty text yields a zero of the parser's own result type, and the buffer, which
    // may be null here, is not touched.
    if (pastEnd())
        return parser("");
    // The value is taken before the position moves: on "12 34 " this returns 12 and leaves "34 "
    // for the next reader.
    auto value = parser(mBuffer->current());
    mBuffer->skipPastSpace();
    return value;
}

// As atoi: the low 32 bits of the number, as the C library gives them.
int ioReadContextAscii::readNumber()
{
    // 4294967297 gives 1. Beyond the 64-bit range strtoll stops at its limit, so a huge positive
    // number gives -1.
    return parse([](const char* text) { return int(std::strtoll(text, nullptr, 10)); });
}

bool ioReadContextAscii::readBool()
{
    // Only the low byte counts: 256 reads as false, 257 as true.
    return (readNumber() & 0xFF) != 0;
}
char ioReadContextAscii::readChar()
{
    return char(readNumber());
}
unsigned char ioReadContextAscii::readUChar()
{
    // 300 becomes 44, its value modulo 256.
    return static_cast<unsigned char>(readNumber());
}
short ioReadContextAscii::readShort()
{
    return short(readNumber());
}
unsigned short ioReadContextAscii::readUShort()
{
    return static_cast<unsigned short>(readNumber());
}
int ioReadContextAscii::readInt()
{
    return readNumber();
}

unsigned int ioReadContextAscii::readUInt()
{
    // strtoul accepts a sign, so "-1" gives 4294967295.
    return parse([](const char* text) { return static_cast<unsigned int>(std::strtoul(text, nullptr, 10)); });
}

std::int64_t ioReadContextAscii::readInt64()
{
    return parse([](const char* text) { return std::int64_t(asciiToInt64(text)); });
}

std::uint64_t ioReadContextAscii::readUInt64()
{
    return parse([](const char* text) { return std::uint64_t(asciiToUInt64(text)); });
}

double ioReadContextAscii::readDouble()
{
    return parse([](const char* text) { return std::strtod(text, nullptr); });
}

// A number beyond the float range becomes an infinity rather than an
// undefined conversion.
float ioReadContextAscii::readFloat()
{
    // Not through the virtual readDouble, which a tagging context checks.
    const double value = ioReadContextAscii::readDouble();
    // Infinities and NaN skip this branch, since a float can hold them. 1e39 is finite as a double
    // but too large for a float, so it becomes infinity here.
    if (std::isfinite(value) && std::fabs(value) > FLT_MAX)
        return value > 0 ? HUGE_VALF : -HUGE_VALF;
    return float(value);
}

const char* ioReadContextAscii::readCString()
{
    // Null stands for a missing buffer or a string that could not be taken; callers get an empty
    // text instead, never null.
    const char* text = mBuffer ? mBuffer->takeCString() : nullptr;
    if (text)
        return text;
    setError(ioContextBadInput);
    return "";
}

signed char ioReadContextAscii::readRawByte()
{
    // The end test comes first because it also covers the null buffer.
    return pastEnd() ? 0 : static_cast<signed char>(mBuffer->takeRawByte());
}

// Arrays go through the virtual scalar readers, so that a tagging context
// checks every element's tag. A false count stops at the packet's end.
template <class T>
void ioReadContextAscii::readEach(T* values, int count, T (ioReadContext::*reader)())
{
    // A count of zero or less leaves the array untouched.
    for (int i = 0; i < count; ++i) {
        // With count 5 and text for three elements, the last two are set to zero and the status is
        // recorded. Stopping here avoids a reader call for every remaining element of a huge
        // count.
        if (pastEnd()) {
            std::fill(values + i, values + count, T());
            return;
        }
        values[i] = (this->*reader)();
    }
}

void ioReadContextAscii::readBoolArray(bool* values, int count)
{
    readEach(values, count, &ioReadContext::readBool);
}

void ioReadContextAscii::readCharArray(char* values, int count)
{
    // Viewed as unsigned char so that the element type matches what the readUChar pointer returns.
    readEach(reinterpret_cast<unsigned char*>(values), count, &ioReadContext::readUChar);
}

void ioReadContextAscii::readUCharArray(unsigned char* values, int count)
{
    readEach(values, count, &ioReadContext::readUChar);
}
void ioReadContextAscii::readShortArray(short* values, int count)
{
    readEach(values, count, &ioReadContext::readShort);
}
void ioReadContextAscii::readUShortArray(unsigned short* values, int count)
{
    readEach(values, count, &ioReadContext::readUShort);
}
void ioReadContextAscii::readIntArray(int* values, int count)
{
    readEach(values, count, &ioReadContext::readInt);
}
void ioReadContextAscii::readUIntArray(unsigned int* values, int count)
{
    readEach(values, count, &ioReadContext::readUInt);
}
void ioReadContextAscii::readInt64Array(std::int64_t* values, int count)
{
    readEach(values, count, &ioReadContext::readInt64);
}
void ioReadContextAscii::readUInt64Array(std::uint64_t* values, int count)
{
    readEach(values, count, &ioReadContext::readUInt64);
}
void ioReadContextAscii::readFloatArray(float* values, int count)
{
    readEach(values, count, &ioReadContext::readFloat);
}
void ioReadContextAscii::readDoubleArray(double* values, int count)
{
    readEach(values, count, &ioReadContext::readDouble);
}

ioReadContext* ioPacketFileReadAscii(ioReadMethod method, ioBufferedStreamInput& in)
{
    return new ioReadContextAscii(method, in);
}
