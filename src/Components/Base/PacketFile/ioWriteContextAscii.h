// ioWriteContextAscii, the writing context of the ASCII encoding (write
// method 0). Layout: ioPacketFileAsciiBuffer.h.

#pragma once

#include "Components/Base/PacketFile/ioWriteContext.h"

class ioPacketFileAsciiBuffer;

/// Each value goes into the current packet's text followed by one space;
/// arrays go element by element through the scalar writers.
class ioWriteContextAscii : public ioWriteContext {
public:
    explicit ioWriteContextAscii(ioBufferedStreamOutput& out);

    ioPacketFileBuffer* allocPacket() override;
    void setPacket(ioPacketFileBuffer* packet) override;
    void writeBool(bool value) override;
    void writeChar(char value) override;
    void writeUChar(unsigned char value) override;
    void writeShort(short value) override;
    void writeUShort(unsigned short value) override;
    void writeInt(int value) override;
    void writeUInt(unsigned int value) override;
    void writeInt64(std::int64_t value) override;
    void writeUInt64(std::uint64_t value) override;
    void writeFloat(float value) override;
    void writeDouble(double value) override;
    /// Quoted, each character through writeRawByte; null is the empty text.
    void writeCString(const char* text) override;
    void writeBoolArray(const bool* values, int count) override;
    /// Each element as writeUChar writes its unsigned value.
    void writeCharArray(const char* values, int count) override;
    void writeUCharArray(const unsigned char* values, int count) override;
    void writeShortArray(const short* values, int count) override;
    void writeUShortArray(const unsigned short* values, int count) override;
    void writeIntArray(const int* values, int count) override;
    void writeUIntArray(const unsigned int* values, int count) override;
    void writeInt64Array(const std::int64_t* values, int count) override;
    void writeUInt64Array(const std::uint64_t* values, int count) override;
    void writeFloatArray(const float* values, int count) override;
    void writeDoubleArray(const double* values, int count) override;
    /// The byte, escaped with a backslash when it is one of " < > [ \ ] { }.
    void writeRawByte(signed char value) override;
    ioHeader getHeader() const override;

private:
    void put(const char* text, int count);
    void putSigned(int value);
    void putUnsigned(unsigned int value);

    ioPacketFileAsciiBuffer* mBuffer = nullptr;
};

/// A new ASCII writing context over `out`; the caller owns it.
ioWriteContext* ioPacketFileWriteAscii(ioBufferedStreamOutput& out);
