// ioPacketFileBuffer, the in-memory form of one packet, as each encoding
// assembles it on writing or decodes it on reading.

#pragma once

#include "Components/Base/Root/vxSTL/vxVector.h"

#include <cstdint>

class ioBufferedStreamInput;
class ioBufferedStreamOutput;
class ioPacketType;
class ioReadContext;
class ioWriteContext;

/// The encodings implement the framing operations; this base keeps what the
/// contexts track for every encoding: the nesting depth (0 is the packet's
/// own level, each sub-packet one deeper), whether a chunk is open at each
/// depth, whether the packet is valid, and its type.
class ioPacketFileBuffer {
public:
    ioPacketFileBuffer();
    virtual ~ioPacketFileBuffer();

    ioPacketFileBuffer(const ioPacketFileBuffer&) = delete;
    ioPacketFileBuffer& operator=(const ioPacketFileBuffer&) = delete;

    /// Opens a packet of `type` (null for none) with flags `hasReference`.
    virtual void writePacketStart(ioWriteContext* context, int hasReference, ioPacketType* type) = 0;
    /// Writes the assembled packet to `out` when it is valid.
    virtual void writePacketEnd(ioWriteContext* context, ioBufferedStreamOutput& out) = 0;
    virtual void writeChunkStart(ioWriteContext* context) = 0;
    virtual void writeChunkEnd(ioWriteContext* context) = 0;
    virtual void writeSubPacketStart(ioWriteContext* context) = 0;
    virtual void writeSubPacketEnd(ioWriteContext* context) = 0;
    /// Takes the next packet from `in`, sets the type from its id (null for
    /// an id the registry does not hold) and returns its flags.
    virtual int readPacketStart(ioReadContext* context, ioBufferedStreamInput& in) = 0;
    /// Moves past whatever the packet's reader left unread.
    virtual void readPacketEnd(ioReadContext* context) = 0;
    virtual void readChunkStart(ioReadContext* context) = 0;
    /// Whether the chunk entered by the last readChunkStart exists.
    virtual bool isValidChunk() = 0;
    virtual void readChunkEnd(ioReadContext* context) = 0;
    virtual void readSubPacketStart(ioReadContext* context) = 0;
    virtual void readSubPacketEnd(ioReadContext* context) = 0;

    bool isValidPacket() const { return mValid; }
    void setValid(bool valid) { mValid = valid; }
    ioPacketType* getType() const { return mType; }
    void setType(ioPacketType* type) { mType = type; }

    /// Back at the packet's level with no chunk open, valid, of `type`.
    void reset(ioPacketType* type);
    int getDepth() const { return mDepth; }
    bool isChunkOpen() const { return mChunkOpen[mDepth] != 0; }
    void setChunkOpen(bool open) { mChunkOpen[mDepth] = open; }
    /// One level deeper, with no chunk open there.
    void enterLevel();
    /// One level up; never above the packet's own level.
    void leaveLevel();

private:
    vx::vector<std::uint8_t> mChunkOpen;
    int mDepth = 0;
    bool mValid = true;
    ioPacketType* mType = nullptr;
};
