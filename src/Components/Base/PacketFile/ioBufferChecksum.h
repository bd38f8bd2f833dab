// ioBufferChecksum, the checksum framing filter of the buffer chain.

#pragma once

#include "Components/Base/PacketFile/ioBuffer.h"

#include <cstdint>
#include <memory>

/// Cuts the bytes written through it into length-framed blocks carrying a
/// running checksum, and checks them again on reading.
///
/// Checksummed stream: one block per block of bytes passed down (4,096 bytes,
/// fewer for the last one and for one cut short by a flush):
///   offset 0   4 bytes  data length L, big-endian, at least 1
///   offset 4   4 bytes  bitwise complement of L, big-endian
///   offset 8   2 bytes  running sum after this block, little-endian
///   offset 10  L bytes  the data
/// The running sum is the 16-bit ones'-complement sum with end-around carry
/// (RFC 1071 without the final complement) of every data byte so far, taken
/// as little-endian words starting afresh at each block; an odd last byte of
/// a block is a word with high byte 0.
class ioBufferChecksum : public ioBuffer {
public:
    static constexpr int kCapacity = 4096;

    explicit ioBufferChecksum(bool input);
    ~ioBufferChecksum() override;

    /// A writing filter passes its last block down.
    void unchainHook() override;
    int getType() override { return 2; }
    /// Hands out up to `count` bytes of the next block. Status 4 for a bad
    /// length pair, a short block or a sum mismatch; the end of input at a
    /// block boundary is a clean end (status 2).
    int read(char* destination, int count) override;
    /// A block the level below holds whole is checked and handed out where
    /// it lies, a copy fewer.
    int fill(const char*& bytes) override;
    void write(const char* source, int count) override;
    /// The framing only adds bytes: the level below bounds the data.
    int64_t bytesLeft() override;

private:
    void addToSum(const unsigned char* bytes, int count);
    int readBlock(int length);

    uint16_t sum = 0;
    // Reading: a block larger than the caller's area waits here.
    std::unique_ptr<char[]> block;
    int blockCapacity = 0;
    int blockHeld = 0;
    int blockNext = 0;
};
