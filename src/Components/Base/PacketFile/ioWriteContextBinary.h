// ioWriteContextBinary, the writing context of the binary encoding (write
// method 1). Layout: ioPacketFileBinaryBuffer.h.

#pragma once

#include "Components/Base/PacketFile/ioWriteContext.h"

class ioPacketFileBinaryBuffer;

/// Values go into the current packet's buffer in the machine's byte order,
/// which is little-endian, as the header says.
class ioWriteContextBinary : public ioWriteContext {
public:
    explicit ioWriteContextBinary(ioBufferedStreamOutput& out);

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
    /// Its bytes and NUL; null is written as the empty text.
    void writeCString(const char* text) override;
    void writeBoolArray(const bool* values, int count) override;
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
    void writeRawByte(signed char value) override;
    ioHeader getHeader() const override;

private:
    void put(const void* bytes, std::int64_t count);
    template <class T>
    void putArray(const T* values, int count)
    {
        if (count > 0)
            put(values, std::int64_t(count) * std::int64_t(sizeof(T)));
    }

    ioPacketFileBinaryBuffer* mBuffer = nullptr;
};

/// A new binary writing context over `out`; the caller owns it.
ioWriteContext* ioPacketFileWriteBinary(ioBufferedStreamOutput& out);
