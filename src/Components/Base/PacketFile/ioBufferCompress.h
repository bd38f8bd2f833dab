// ioBufferCompress, the LZW compression filter of the buffer chain.

#pragma once

#include "Components/Base/PacketFile/ioBuffer.h"

#include <cstdint>
#include <memory>

/// Compresses the bytes written through it, or expands the bytes read
/// through it, in the layout below. A writing filter finishes its stream
/// (last string, END, last group) when it is closed or popped.
///
/// Compressed stream:
///   bytes 0-2   1F 9D 90: magic and flags (block mode, at most 16 bits)
///   then        codes, packed least significant bit first into groups of
///               8 codes of the current width (a group is `width` bytes)
/// Codes: 0-255 a byte, 256 CLEAR (the dictionary starts again), 257 END
/// (the stream's last code), 258 and up dictionary strings. Because 257 is
/// END, common decompressors that take 257 as a string cannot read this.
/// The width starts at 9 and grows by one (up to 16) once the next free code
/// no longer fits; after CLEAR it returns to 9. A group that is not full is
/// written padded to `width` bytes whenever the width changes and at the
/// end; the reader starts a new group after every width change.
class ioBufferCompress : public ioBuffer {
public:
    static constexpr int kCapacity = 4096;

    explicit ioBufferCompress(bool input);
    ~ioBufferCompress() override;

    void unchainHook() override;
    int getType() override { return 1; }
    void close() override;
    /// Decodes up to `count` bytes. Status 5 after END; status 6 for a bad
    /// magic, an input that ends before END, or codes that no encoder makes.
    int read(char* destination, int count) override;
    void write(const char* source, int count) override;
    /// Decoding expands without a useful bound: -1.
    int64_t bytesLeft() override { return -1; }

private:
    // Writing.
    void compressByte(int c);
    void testRatio();
    void placeCode(int code);
    void writeGroup();
    void finish();
    // Reading.
    int decode(char* destination, int count);
    bool startDecoding();
    int takeCode();
    bool push(unsigned char byte);
    void handOut(char* destination, int count, int& produced);
    void corrupt();
    // Both.
    void growWidth();
    void resetTable();

    bool started = false;
    bool finished = false;
    int width = 9;
    int maxCode = 511;
    int nextCode = 258;
    int clearPending = 0;
    // The counters are 64-bit so that streams beyond 2 GiB do not overflow;
    // below that they behave as the classic 32-bit ones.
    int64_t ratio = 0;
    int64_t checkpoint = 10000;
    int matchCode = 0;
    int lastCode = 0;
    int previousCode = 0;
    int firstByte = 0;
    int stackTop = 0;
    int bitOffset = 0;
    int groupBits = 0;
    int64_t inputCount = 0;
    int64_t outputCount = 0;
    std::unique_ptr<int32_t[]> hashTable;
    std::unique_ptr<uint16_t[]> codeTable;
    std::unique_ptr<int32_t[]> prefixTable;
    std::unique_ptr<unsigned char[]> suffixTable;
    std::unique_ptr<unsigned char[]> pending;
    unsigned char group[16] = {};
};
