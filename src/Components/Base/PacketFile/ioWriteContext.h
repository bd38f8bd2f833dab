// ioWriteContext, the writing side of a packet file, whatever its encoding.

#pragma once

#include "Components/Base/PacketFile/ioContext.h"
#include "Components/Base/PacketFile/ioHeader.h"

#include <cstdint>

class ioBufferedStreamOutput;

/// Drives a file from header to end packet:
///
///   text header (ioHeader), registry text (ioPacketRegistry),
///   packets (the encoding's), the end packet "packetFile_EOF".
///
/// Order: startFile; per packet startPacket, values interleaved with
/// startChunk (each call closes the level's open chunk and opens the next)
/// and startSubPacket/endSubPacket pairs, then endPacket; endFile; then
/// getStatus. A packet started while another is open is written when it
/// ends, before the one that encloses it. Stream failures are picked up at
/// startFile and endFile.
class ioWriteContext : public ioContext {
public:
    explicit ioWriteContext(ioBufferedStreamOutput& out);

    /// Writes the object's id, giving it a new one if it has none (0 for
    /// null); with `define`, the packet being written defines it.
    virtual int writeReference(const void* object, bool define);
    virtual void writeReference(int id, bool define);

    virtual void writeBool(bool value) = 0;
    virtual void writeChar(char value) = 0;
    virtual void writeUChar(unsigned char value) = 0;
    virtual void writeShort(short value) = 0;
    virtual void writeUShort(unsigned short value) = 0;
    virtual void writeInt(int value) = 0;
    virtual void writeUInt(unsigned int value) = 0;
    virtual void writeInt64(std::int64_t value) = 0;
    virtual void writeUInt64(std::uint64_t value) = 0;
    virtual void writeFloat(float value) = 0;
    virtual void writeDouble(double value) = 0;
    virtual void writeCString(const char* text) = 0;
    virtual void writeBoolArray(const bool* values, int count) = 0;
    virtual void writeCharArray(const char* values, int count) = 0;
    virtual void writeUCharArray(const unsigned char* values, int count) = 0;
    virtual void writeShortArray(const short* values, int count) = 0;
    virtual void writeUShortArray(const unsigned short* values, int count) = 0;
    virtual void writeIntArray(const int* values, int count) = 0;
    virtual void writeUIntArray(const unsigned int* values, int count) = 0;
    virtual void writeInt64Array(const std::int64_t* values, int count) = 0;
    virtual void writeUInt64Array(const std::uint64_t* values, int count) = 0;
    virtual void writeFloatArray(const float* values, int count) = 0;
    virtual void writeDoubleArray(const double* values, int count) = 0;
    /// One byte, without tag or separator.
    virtual void writeRawByte(signed char value) = 0;
    /// The header of the context's write method.
    virtual ioHeader getHeader() const = 0;

    /// Writes the header and the registry (initialising it first).
    void startFile();
    /// Starts a packet of the registered type `typeName`; with an object,
    /// the packet defines it and its id leads the payload. Returns the
    /// type's packet count. An unregistered name gives status 1 and a
    /// packet that is dropped at its end.
    int startPacket(const char* typeName, const void* object);
    void startChunk();
    void startSubPacket();
    void endSubPacket();
    void endPacket();
    /// Writes the end packet. A packet still open gives status 1, and the
    /// end packet is written all the same.
    void endFile();

    ioBufferedStreamOutput& getStream() const { return mOut; }

private:
    void closeChunk();

    ioBufferedStreamOutput& mOut;
};
