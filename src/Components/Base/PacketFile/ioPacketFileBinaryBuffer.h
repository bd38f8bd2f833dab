// ioPacketFileBinaryBuffer, one packet of the binary encoding in memory.

#pragma once

#include "Components/Base/PacketFile/ioPacketFileBuffer.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

/// Binary packet layout; every number in the file's byte order (the writer's
/// is little-endian), nothing aligned or padded:
///
///   offset  width  content
///   0       4      packet type id (signed), the registry's id of its type
///   4       4      flags (signed): 1 when the payload begins with the
///                  reference id of the object the packet defines, else 0
///   8       4      payload length L (signed), not counting these 12 bytes
///   12      L      payload: values, chunks and sub-packets as written
///
/// Chunk: 0x2C, a 32-bit length N, the content; N counts from the first
/// byte of the length word to the end of the chunk (4 + content; in the
/// tagged encoding the length word carries its tag and N counts it too).
/// Sub-packet: 0x2E, a 32-bit length M counted the same way, the content,
/// which is a level of its own. Values: bool 1 byte (non-zero is true),
/// char 1, short 2, int 4, 64-bit int 8, float 4 and double 8 (IEEE), a C
/// string as its bytes and NUL, an array as its elements without a count.
///
/// Lengths are written through the context's own writeInt and read through
/// its readInt, so a tagging context tags them. On reading, every value,
/// chunk and sub-packet must lie within its level; anything that reaches
/// beyond is refused with status 4 and reads as zero.
class ioPacketFileBinaryBuffer : public ioPacketFileBuffer {
public:
    /// One open level: the packet itself, or a sub-packet.
    struct ioSubPacket {
        std::int32_t subPacketLengthPos = 0;  // writing: the open sub-packet's length word
        std::int32_t chunkLengthPos = 0;      // writing: the open chunk's length word
        std::int32_t levelEnd = 0;            // reading: end of this level
        std::int32_t chunkEnd = 0;            // reading: end of the current chunk
        bool chunkValid = false;              // reading
    };

    static constexpr int kHeaderSize = 12;
    static constexpr int kInitialCapacity = 50000;

    ioPacketFileBinaryBuffer();
    ~ioPacketFileBinaryBuffer() override;

    void writePacketStart(ioWriteContext* context, int hasReference, ioPacketType* type) override;
    void writePacketEnd(ioWriteContext* context, ioBufferedStreamOutput& out) override;
    void writeChunkStart(ioWriteContext* context) override;
    void writeChunkEnd(ioWriteContext* context) override;
    void writeSubPacketStart(ioWriteContext* context) override;
    void writeSubPacketEnd(ioWriteContext* context) override;
    int readPacketStart(ioReadContext* context, ioBufferedStreamInput& in) override;
    void readPacketEnd(ioReadContext* context) override;
    void readChunkStart(ioReadContext* context) override;
    bool isValidChunk() override;
    void readChunkEnd(ioReadContext* context) override;
    void readSubPacketStart(ioReadContext* context) override;
    void readSubPacketEnd(ioReadContext* context) override;

    /// Writing: stores the bytes at the position and moves past them. A
    /// packet that would outgrow its 32-bit length is marked too large and
    /// is not written.
    void put(const void* bytes, std::int64_t count)
    {
        // Inline while the block has room, since every value written comes
        // through here; growing and the too-large case are left to putSlow.
        if (count > 0 && count <= mCapacity - mPosition && !mTooLarge) {
            std::memcpy(mData.get() + mPosition, bytes, std::size_t(count));
            mPosition += int(count);
            return;
        }
        putSlow(bytes, count);
    }
    /// Reading: copies the next `count` bytes of the level. When the level
    /// ends first, copies nothing, moves to the level's end and returns false.
    bool take(void* destination, std::int64_t count)
    {
        // Inline for the same reason as put: every value read comes here.
        if (count > 0 && count <= std::int64_t(levelEnd()) - mPosition) {
            std::memcpy(destination, mPayload + mPosition, std::size_t(count));
            mPosition += int(count);
            return true;
        }
        return takeSlow(destination, count);
    }
    /// Reading: the C string at the position, or null (moving to the level's
    /// end) when the level has no NUL.
    const char* takeCString();

    int getPosition() const { return mPosition; }
    int getCapacity() const { return mCapacity; }

private:
    void putSlow(const void* bytes, std::int64_t count);
    bool takeSlow(void* destination, std::int64_t count);
    bool reserve(std::int64_t size, int keep);
    std::int32_t levelEnd() const { return mLevels.empty() ? 0 : mLevels.back().levelEnd; }

    std::unique_ptr<char[]> mData;
    int mCapacity = kInitialCapacity;
    // Reading: the payload, in mData after a header-sized gap or, when the
    // stream's buffer held the whole payload, in place there: a packet is
    // read whole before its values are taken, and the stream is not read
    // again until the next packet.
    const char* mPayload = nullptr;
    // Writing: bytes written, the packet's header included. Reading: the
    // next payload byte, 0 being the first after the header.
    int mPosition = 0;
    // The packet's level first. A standard vector, whose clear and append
    // are inline: every packet clears it and appends its level.
    std::vector<ioSubPacket> mLevels;
    bool mTooLarge = false;
};
