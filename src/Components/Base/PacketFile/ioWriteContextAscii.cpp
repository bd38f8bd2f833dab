/*
 * Writes values as text into the current packet's buffer, each followed by a space that separates
 * it from the next. Scalars go through put, putSigned or putUnsigned, strings are quoted and
 * escaped byte by byte, and arrays are loops over the scalar writers. With no current packet
 * mBuffer is null and the values are dropped.
 */
#include "Components/Base/PacketFile/ioWriteContextAscii.h"

#include "Components/Base/PacketFile/ioPacketFileAsciiBuffer.h"
#include "Components/Base/Root/vxInt64.h"

#include <cstdio>
#include <cstring>

ioWriteContextAscii::ioWriteContextAscii(ioBufferedStreamOutput& out) : ioWriteContext(out) {}

ioPacketFileBuffer* ioWriteContextAscii::allocPacket()
{
    return new ioPacketFileAsciiBuffer;
}

void ioWriteContextAscii::setPacket(ioPacketFileBuffer* packet)
{
    // The cast holds because allocPacket makes only ASCII buffers.
    mBuffer = static_cast<ioPacketFileAsciiBuffer*>(packet);
}

void ioWriteContextAscii::put(const char* text, int count)
{
    if (mBuffer) {
        mBuffer->append(text, count);
        mBuffer->append(' ');
    }
}

void ioWriteContextAscii::putSigned(int value)
{
    if (mBuffer) {
        mBuffer->outputInt(value);
        mBuffer->append(' ');
    }
}

void ioWriteContextAscii::putUnsigned(unsigned int value)
{
    if (mBuffer) {
        mBuffer->outputUInt(value);
        mBuffer->append(' ');
    }
}

void ioWriteContextAscii::writeBool(bool value)
{
    put(value ? "1" : "0", 1);
}
// Written as a number, so 'A' becomes "65 ". The cast fixes the sign whatever the platform's plain
// char is: byte 0xFF gives -1.
void ioWriteContextAscii::writeChar(char value)
{
    putSigned(static_cast<signed char>(value));
}
void ioWriteContextAscii::writeUChar(unsigned char value)
{
    putSigned(value);
}
void ioWriteContextAscii::writeShort(short value)
{
    putSigned(value);
}
void ioWriteContextAscii::writeUShort(unsigned short value)
{
    putUnsigned(value);
}
void ioWriteContextAscii::writeInt(int value)
{
    putSigned(value);
}
void ioWriteContextAscii::writeUInt(unsigned int value)
{
    putUnsigned(value);
}

void ioWriteContextAscii::writeInt64(std::int64_t value)
{
    const char* text = int64ToAscii(value, 0);
    put(text, int(std::strlen(text)));
}

void ioWriteContextAscii::writeUInt64(std::uint64_t value)
{
    const char* text = uint64ToAscii(value, 0);
    put(text, int(std::strlen(text)));
}

// Seven and sixteen significant digits, as the format has always had them,
// though a float needs nine and a double seventeen to come back exactly.
void ioWriteContextAscii::writeFloat(float value)
{
    char text[32];
    // The longest results, such as "-1.677722e+07", fit easily, so snprintf's return value is the
    // length really stored. That example is -16777216, which reads back as -16777220.
    put(text, std::snprintf(text, sizeof text, "%.7g", double(value)));
}

void ioWriteContextAscii::writeDouble(double value)
{
    char text[40];
    put(text, std::snprintf(text, sizeof text, "%.16g", value));
}

void ioWriteContextAscii::writeCString(const char* text)
{
    if (!mBuffer)
        return;
    // The enclosing quotes are appended directly because writeRawByte would escape them. The text
    // a"b comes out as "a\"b" and a space, and a null pointer as an empty pair of quotes.
    mBuffer->append('"');
    for (const char* c = text ? text : ""; *c; ++c)
        writeRawByte(static_cast<signed char>(*c));
    mBuffer->append('"');
    mBuffer->append(' ');
}

void ioWriteContextAscii::writeRawByte(signed char value)
{
    if (!mBuffer)
        return;
    // Zero is tested first because strchr also matches the terminating null, which would put a
    // backslash before a zero byte.
    if (value && std::strchr("\"<>[\\]{}", value))
        mBuffer->append('\\');
    mBuffer->append(char(value));
}

// Arrays go through the virtual scalar writers, so that a tagging context
// tags every element.
template <class T, class Writer>
static void writeEach(ioWriteContext& context, const T* values, int count, Writer writer)
{
    // A call through a pointer to a virtual member still reaches the override. The values 1, 2, 3
    // give "1 2 3 "; the count is not written, so the reader must get it some other way.
    for (int i = 0; i < count; ++i)
        (context.*writer)(values[i]);
}

void ioWriteContextAscii::writeBoolArray(const bool* values, int count)
{
    writeEach(*this, values, count, &ioWriteContext::writeBool);
}

void ioWriteContextAscii::writeCharArray(const char* values, int count)
{
    // Elements go out as unsigned, unlike in writeChar: byte 0xFF is 255 here and -1 there. A
    // context that tags elements therefore tags these as unsigned chars.
    writeEach(*this, reinterpret_cast<const unsigned char*>(values), count, &ioWriteContext::writeUChar);
}

void ioWriteContextAscii::writeUCharArray(const unsigned char* values, int count)
{
    writeEach(*this, values, count, &ioWriteContext::writeUChar);
}
void ioWriteContextAscii::writeShortArray(const short* values, int count)
{
    writeEach(*this, values, count, &ioWriteContext::writeShort);
}
void ioWriteContextAscii::writeUShortArray(const unsigned short* values, int count)
{
    writeEach(*this, values, count, &ioWriteContext::writeUShort);
}
void ioWriteContextAscii::writeIntArray(const int* values, int count)
{
    writeEach(*this, values, count, &ioWriteContext::writeInt);
}
void ioWriteContextAscii::writeUIntArray(const unsigned int* values, int count)
{
    writeEach(*this, values, count, &ioWriteContext::writeUInt);
}
void ioWriteContextAscii::writeInt64Array(const std::int64_t* values, int count)
{
    writeEach(*this, values, count, &ioWriteContext::writeInt64);
}
void ioWriteContextAscii::writeUInt64Array(const std::uint64_t* values, int count)
{
    writeEach(*this, values, count, &ioWriteContext::writeUInt64);
}
void ioWriteContextAscii::writeFloatArray(const float* values, int count)
{
    writeEach(*this, values, count, &ioWriteContext::writeFloat);
}
void ioWriteContextAscii::writeDoubleArray(const double* values, int count)
{
    writeEach(*this, values, count, &ioWriteContext::writeDouble);
}

ioHeader ioWriteContextAscii::getHeader() const
{
    return ioHeader(ioWriteAscii);
}

// The caller receives a newly allocated context and has to delete it.
ioWriteContext* ioPacketFileWriteAscii(ioBufferedStreamOutput& out)
{
    return new ioWriteContextAscii(out);
}
