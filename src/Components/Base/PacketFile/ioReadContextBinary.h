// ioReadContextBinary, what the two binary reading contexts (read methods 1
// and 2) share. Layout: ioPacketFileBinaryBuffer.h.

#pragma once

#include "Components/Base/PacketFile/ioBufferedStreamInput.h"
#include "Components/Base/PacketFile/ioPacketFileBinaryBuffer.h"
#include "Components/Base/PacketFile/ioReadContext.h"

#include <cstring>

/// The readers that do not depend on the byte order. Reads beyond the
/// current level are refused with status 4 and give zeros (an empty text
/// for readCString).
class ioReadContextBinary : public ioReadContext {
public:
    ioReadContextBinary(ioReadMethod method, ioBufferedStreamInput& in);

    ioPacketFileBuffer* allocPacket() override;
    void setPacket(ioPacketFileBuffer* packet) override;
    bool isValidChunk() override;
    bool readBool() override;
    char readChar() override;
    unsigned char readUChar() override;
    const char* readCString() override;
    void readBoolArray(bool* values, int count) override;
    void readCharArray(char* values, int count) override;
    void readUCharArray(unsigned char* values, int count) override;
    signed char readRawByte() override;

    /// A 32-bit packet-header word from its four bytes, in the file's byte
    /// order.
    virtual std::int32_t decodeWord(const unsigned char* bytes) const = 0;
    /// One packet-header word straight from the stream; 0 when the stream
    /// fails.
    std::int32_t readUnbufferedInt(ioBufferedStreamInput& in)
    {
        unsigned char bytes[4];
        readWordBytes(in, bytes);
        return decodeWord(bytes);
    }

protected:
    /// Copies the next `count` bytes of the packet; when they run past the
    /// level, records status 4, zeroes the destination and returns false.
    bool take(void* destination, std::int64_t count)
    {
        // Inline, as every value read comes through here.
        return (mBuffer && mBuffer->take(destination, count)) || refuse(destination, count);
    }
    template <class T>
    T takeValue()
    {
        T value{};
        take(&value, sizeof value);
        return value;
    }
    template <class T>
    bool takeArray(T* values, int count)
    {
        return count <= 0 || take(values, std::int64_t(count) * std::int64_t(sizeof(T)));
    }
    /// The four bytes of a header word, or zeros when the stream fails.
    static void readWordBytes(ioBufferedStreamInput& in, unsigned char (&bytes)[4])
    {
        // Byte by byte through the stream's inline path: three header words
        // per packet, and a block read of four bytes costs far more.
        for (unsigned char& byte : bytes)
            byte = static_cast<unsigned char>(in.readChar());
        if (in.getStatus() != ioBufferedStream::streamOk)
            std::memset(bytes, 0, sizeof bytes);
    }

private:
    /// A read past the level: status 4, zeroes, false.
    bool refuse(void* destination, std::int64_t count);

    ioPacketFileBinaryBuffer* mBuffer = nullptr;
};
