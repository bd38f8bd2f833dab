// ioReadContext, the reading side of a packet file, whatever its encoding.

#pragma once

#include "Components/Base/PacketFile/ioContext.h"
#include "Components/Base/PacketFile/ioWriteMethod.h"

#include <cstdint>

class ioBufferedStreamInput;
class ioClientReadContext;
class ioPacketType;

/// Reads the registry, then every packet up to the end packet, handing each
/// to the read of its registered type; packets of unknown names are skipped.
/// Inside a type's read, the client reads values in the order they were
/// written, calls nextChunk before each chunk (then isValidChunk to learn
/// whether the packet has it) and startSubPacket/endSubPacket around each
/// sub-packet. A value asked for past the end of the packet's data is
/// refused in every encoding with status 4 and reads as zero (an empty
/// text), so a loop over a count read from the file stops, by checking the
/// status, at the packet's end at the latest. Reading stops at the first
/// packet after which the status is not 0; a whole file read gives status 0.
class ioReadContext : public ioContext {
public:
    ioReadContext(ioReadMethod method, ioBufferedStreamInput& in);

    /// Whether the chunk entered by the last nextChunk exists.
    virtual bool isValidChunk() = 0;

    // References (see ioReferenceMap); the type given to the map is the
    // type of the packet being read.
    /// Defines the id that the current packet carries.
    virtual void definePacketReference(void* object);
    /// Reads an id and returns its object: null for 0 and for an id not
    /// defined yet (which is then not recorded).
    virtual void* readReferenceUsage();
    virtual void* readReferenceUsage(int& id);
    /// Reads an id; `slot`, the address of a pointer of the client's, gets
    /// the object now or when the id is defined later in the file.
    virtual void readReferenceUsage(void* slot, int tag);
    /// Reads an id and defines it as `object`.
    virtual void readReferenceDefinition(void* object);
    /// The next value as an id; 0 (with status 4) for an impossible one.
    virtual int readReference();
    virtual void defineReference(int id, void* object);
    /// A second address for an object already defined; later usages get it.
    virtual void defineReferenceAlias(int id, void* object);
    virtual void resolveReference(int id, void* slot, int tag);
    virtual void useReference(int id);
    virtual void useReference(void* object);

    virtual bool readBool() = 0;
    virtual char readChar() = 0;
    virtual unsigned char readUChar() = 0;
    virtual short readShort() = 0;
    virtual unsigned short readUShort() = 0;
    virtual int readInt() = 0;
    virtual unsigned int readUInt() = 0;
    virtual std::int64_t readInt64() = 0;
    virtual std::uint64_t readUInt64() = 0;
    virtual float readFloat() = 0;
    virtual double readDouble() = 0;
    /// Owned by the encoding; valid until the packet ends.
    virtual const char* readCString() = 0;
    virtual void readBoolArray(bool* values, int count) = 0;
    virtual void readCharArray(char* values, int count) = 0;
    virtual void readUCharArray(unsigned char* values, int count) = 0;
    virtual void readShortArray(short* values, int count) = 0;
    virtual void readUShortArray(unsigned short* values, int count) = 0;
    virtual void readIntArray(int* values, int count) = 0;
    virtual void readUIntArray(unsigned int* values, int count) = 0;
    virtual void readInt64Array(std::int64_t* values, int count) = 0;
    virtual void readUInt64Array(std::uint64_t* values, int count) = 0;
    virtual void readFloatArray(float* values, int count) = 0;
    virtual void readDoubleArray(double* values, int count) = 0;
    virtual signed char readRawByte() = 0;

    /// Reads the registry and every packet up to the end packet, then runs
    /// the end-of-read reference check.
    void readFile(ioClientReadContext& client);
    void readPacket(ioClientReadContext& client);
    void nextChunk();
    void startSubPacket();
    void endSubPacket();
    /// The id that the current packet defines; 0 when it defines none.
    int getPacketReference() const { return mPacketReference; }

    ioReadMethod getReadMethod() const { return mMethod; }
    ioBufferedStreamInput& getStream() const { return mIn; }

    /// Encodings report the bytes of each packet they take from the stream:
    /// reference ids beyond what the input read so far could have numbered
    /// are refused, so that a made-up id cannot size the reference table.
    void countInputBytes(std::int64_t bytes)
    {
        mInputBytes += bytes;
        mPacketBytes = bytes;
    }
    /// The bytes the current packet took from the input, framing included.
    /// Every value takes at least one of them in every encoding, so a count
    /// read from the packet can be checked against this before it sizes
    /// anything.
    std::int64_t packetBytes() const { return mPacketBytes; }
    /// Whether an id read from the file is possible; records status 4 if not.
    bool acceptReferenceId(std::int64_t id);

    /// Ids up to this many beyond the input bytes read are accepted: a packet
    /// written inside another one comes first in the file but may carry ids
    /// numbered after those of the enclosing packet.
    static constexpr std::int64_t kReferenceIdSlack = 65536;

private:
    ioPacketType* packetType() const;

    ioBufferedStreamInput& mIn;
    int mPacketReference = -1;
    bool mReferenceDefined = false;
    ioPacketType* mEndType = nullptr;
    ioReadMethod mMethod;
    std::int64_t mInputBytes = 0;
    std::int64_t mPacketBytes = 0;
};
