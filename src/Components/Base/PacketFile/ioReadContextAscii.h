// ioReadContextAscii, the reading context of the ASCII encoding (read
// method 3). Layout: ioPacketFileAsciiBuffer.h.

#pragma once

#include "Components/Base/PacketFile/ioReadContext.h"

class ioPacketFileAsciiBuffer;

/// Each scalar reader parses the text at the position as the C library's
/// atoi, strtoul or atof would (text that is no number reads as its longest
/// valid prefix, or 0) and moves just past the next space. Arrays are read
/// element by element through the scalar readers. Nothing past the packet's
/// text is read: a value asked for there is refused with status 4, as in the
/// binary encoding, and reads as 0 (a string with no closing quote left as
/// the empty text), so that a loop over a false count ends at the packet's
/// end.
class ioReadContextAscii : public ioReadContext {
public:
    ioReadContextAscii(ioReadMethod method, ioBufferedStreamInput& in);

    ioPacketFileBuffer* allocPacket() override;
    void setPacket(ioPacketFileBuffer* packet) override;
    bool isValidChunk() override;
    /// True when the number's low eight bits are not all zero.
    bool readBool() override;
    /// The number's low eight bits.
    char readChar() override;
    unsigned char readUChar() override;
    /// The number's low sixteen bits.
    short readShort() override;
    unsigned short readUShort() override;
    int readInt() override;
    unsigned int readUInt() override;
    std::int64_t readInt64() override;
    std::uint64_t readUInt64() override;
    float readFloat() override;
    double readDouble() override;
    /// The next quoted string with its escapes undone; owned by the packet's
    /// buffer until the next packet is read into it.
    const char* readCString() override;
    void readBoolArray(bool* values, int count) override;
    /// Each element as readUChar reads it, mirroring the writer.
    void readCharArray(char* values, int count) override;
    void readUCharArray(unsigned char* values, int count) override;
    void readShortArray(short* values, int count) override;
    void readUShortArray(unsigned short* values, int count) override;
    void readIntArray(int* values, int count) override;
    void readUIntArray(unsigned int* values, int count) override;
    void readInt64Array(std::int64_t* values, int count) override;
    void readUInt64Array(std::uint64_t* values, int count) override;
    void readFloatArray(float* values, int count) override;
    void readDoubleArray(double* values, int count) override;
    /// The next character; for a backslash, the character after it.
    signed char readRawByte() override;

private:
    /// The text at the position (empty past the packet's end), then moves
    /// past the next space.
    template <class Parse>
    auto parse(Parse parser);
    int readNumber();
    template <class T>
    void readEach(T* values, int count, T (ioReadContext::*reader)());
    /// True, recording status 4, when the packet has no text left to read.
    bool pastEnd();

    ioPacketFileAsciiBuffer* mBuffer = nullptr;
};

/// A new ASCII reading context; the caller owns it.
ioReadContext* ioPacketFileReadAscii(ioReadMethod method, ioBufferedStreamInput& in);
