/*
 * Frames data into blocks, each behind a header with its length, the length's complement and a
 * checksum. Writing adds a block to the running sum, then sends header and data down. Reading has
 * two paths: fill() uses a block in place when the level below holds it whole, and otherwise
 * read() copies it. Both continue the same sum from block to block, so blocks must be processed in
 * order, each exactly once.
 */
#include "Components/Base/PacketFile/ioBufferChecksum.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// Four bytes of length, four of its complement, two of checksum.
constexpr int kHeaderSize = 10;
// A block larger than the writer ever makes comes only from a damaged or
// hostile file; its buffer grows with the bytes that actually arrive, never
// straight to the length the header claims.
constexpr int kFirstGrowth = 65536;

void putBigEndian32(unsigned char* out, uint32_t value)
{
    out[0] = (unsigned char)(value >> 24);
    out[1] = (unsigned char)(value >> 16);
    out[2] = (unsigned char)(value >> 8);
    out[3] = (unsigned char)value;
}

uint32_t getBigEndian32(const unsigned char* in)
{
    return (uint32_t)in[0] << 24 | (uint32_t)in[1] << 16 | (uint32_t)in[2] << 8 | in[3];
}

}  // namespace

ioBufferChecksum::ioBufferChecksum(bool input) : ioBuffer(input, kCapacity) {}

ioBufferChecksum::~ioBufferChecksum() = default;

// Since 2^16 = 1 modulo 0xFFFF, a little-endian 32-bit word counts as the
// sum of its two 16-bit halves: whole words go into a wide accumulator and
// one fold at the end gives what adding and folding pair by pair gives
// (folding never turns a non-zero sum into 0).
void ioBufferChecksum::addToSum(const unsigned char* bytes, int count)
{
    // Carries on from the earlier blocks. Pairing restarts with each call, so a block must be
    // added in one call: splitting it at an odd byte would give a different sum. The bytes 01 02
    // 03 add 0x0201 + 0x03 = 0x0204.
    uint64_t acc = sum;
    int i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        // Four accumulators, so that the additions do not wait on each other;
        // none can overflow before 2^30 rounds.
        uint64_t lanes[4] = {};
        for (; i + 32 <= count; i += 32)
            for (int lane = 0; lane < 4; ++lane) {
                uint64_t word;
                std::memcpy(&word, bytes + i + 8 * lane, sizeof word);
                lanes[lane] += (word & 0xFFFFFFFFu) + (word >> 32);
            }
        for (; i + 8 <= count; i += 8) {
            uint64_t word;
            std::memcpy(&word, bytes + i, sizeof word);
            acc += (word & 0xFFFFFFFFu) + (word >> 32);
        }
        acc += lanes[0] + lanes[1] + lanes[2] + lanes[3];
    }
    // Takes the remaining bytes, or all of them on a big-endian machine, building each pair low
    // byte first.
    for (; i + 1 < count; i += 2)
        acc += bytes[i] | (uint32_t)bytes[i + 1] << 8;
    if (i < count)
        acc += bytes[i];
    // Carries above 16 bits are added back in: 0x1FFFE becomes 0xFFFE + 1 = 0xFFFF.
    while (acc >> 16)
        acc = (acc & 0xFFFF) + (acc >> 16);
    sum = (uint16_t)acc;
}

void ioBufferChecksum::write(const char* source, int count)
{
    if (!next) {
        status = bufferIOError;
        return;
    }
    // The header precedes the data but holds the sum including it, so the sum comes first. The
    // header itself is not summed.
    addToSum(reinterpret_cast<const unsigned char*>(source), count);
    unsigned char header[kHeaderSize];
    putBigEndian32(header, (uint32_t)count);
    // A length of 5 is stored as 00000005 and FFFFFFFA, which lets a reader reject a damaged
    // length before using it.
    putBigEndian32(header + 4, ~(uint32_t)count);
    header[8] = (unsigned char)sum;
    header[9] = (unsigned char)(sum >> 8);
    next->writeData(reinterpret_cast<const char*>(header), kHeaderSize);
    next->writeData(source, count);
    promoteNextBufferStatus(true);
}

void ioBufferChecksum::unchainHook()
{
    // The last, partly filled block can only be written while the level below is still attached.
    if (!input)
        flush();
}

// Reads a block longer than the caller's area into a buffer kept for later blocks. Starting
// without one, a length of 200000 grows it to 65536, 131072 and then 200000 bytes, each step only
// after the previous size was filled. Returns fewer than `length` bytes when the input ends early.
int ioBufferChecksum::readBlock(int length)
{
    // Nothing counts as held until read() has checked the block, so a bad one is never handed out
    // later.
    blockHeld = 0;
    blockNext = 0;
    int have = 0;
    while (have < length) {
        if (have == blockCapacity) {
            int grown = std::min(length, std::max(2 * blockCapacity, kFirstGrowth));
            std::unique_ptr<char[]> bigger(new char[grown]);
            if (have > 0)
                std::memcpy(bigger.get(), block.get(), have);
            block = std::move(bigger);
            blockCapacity = grown;
        }
        int wanted = std::min(length, blockCapacity) - have;
        int got = next->readData(block.get() + have, wanted);
        have += got;
        if (got < wanted)
            break;
    }
    return have;
}

int64_t ioBufferChecksum::bytesLeft()
{
    // Adds the checked rest of a long block, which lies in neither this buffer nor the level
    // below.
    const int64_t here = ioBuffer::bytesLeft();
    return here < 0 ? -1 : here + (blockHeld - blockNext);
}

int ioBufferChecksum::fill(const char*& bytes)
{
    // Only peeks: if the block cannot be used in place, read() must find the header still unread.
    // Leftovers of a long block also go through read(), as they come before the next header.
    const auto* header = next && blockNext == blockHeld
                             ? reinterpret_cast<const unsigned char*>(next->peekInPlace(kHeaderSize))
                             : nullptr;
    if (header) {
        const int32_t length = (int32_t)getBigEndian32(header);
        const bool paired = ((uint32_t)length ^ getBigEndian32(header + 4)) == 0xFFFFFFFFu;
        // Header and data are taken together or not at all. Limiting the length to the capacity
        // first also keeps the addition from overflowing.
        const char* block = paired && length >= 1 && length <= capacity ? next->takeInPlace(kHeaderSize + length) : nullptr;
        if (block) {
            bytes = block + kHeaderSize;
            addToSum(reinterpret_cast<const unsigned char*>(bytes), length);
            if (sum != (uint16_t)(header[8] | header[9] << 8))
                status = bufferChecksumMismatch;
            return length;
        }
    }
    // A block split across the level below's refills, or a damaged one.
    return ioBuffer::fill(bytes);
}

int ioBufferChecksum::read(char* destination, int count)
{
    if (!next) {
        status = bufferIOError;
        return 0;
    }
    // These bytes were summed and checked when their block was read, so they are not added again.
    if (blockNext < blockHeld) {
        int n = std::min(blockHeld - blockNext, count);
        std::memcpy(destination, block.get() + blockNext, n);
        blockNext += n;
        return n;
    }

    unsigned char header[kHeaderSize] = {};
    int got = next->readData(reinterpret_cast<char*>(header), kHeaderSize);
    int32_t length = (int32_t)getBigEndian32(header);
    uint32_t complement = getBigEndian32(header + 4);
    uint16_t stored = (uint16_t)(header[8] | header[9] << 8);
    // A length of 2^31 or more turns negative as int32_t and is refused here with zero. A header
    // cut short is not marked bad; the level below's status accounts for it.
    bool bad = got == kHeaderSize && (length < 1 || ((uint32_t)length ^ complement) != 0xFFFFFFFFu);
    int handed = 0;

    if (got == kHeaderSize && !bad && next->good()) {
        // The whole block must be checked before part of it is given out. For a block of 100 and a
        // count of 40, 40 bytes go out now and the other 60 stay for later calls.
        if (length > count) {
            int arrived = readBlock(length);
            addToSum(reinterpret_cast<const unsigned char*>(block.get()), arrived);
            if (sum == stored && arrived == length) {
                blockHeld = length;
                blockNext = count;
                std::memcpy(destination, block.get(), count);
                handed = count;
            } else {
                bad = true;
            }
        } else {
            // The block fits, so it goes straight to the caller and is checked there; on a
            // mismatch its bytes are still counted as handed over, with the status set.
            handed = next->readData(destination, length);
            addToSum(reinterpret_cast<const unsigned char*>(destination), handed);
            bad = sum != stored || handed < length;
        }
    }

    // When nothing was handed over and the level below has stopped, its status is the reason, be
    // it a plain end of input, and takes precedence over a mismatch.
    if (handed == 0 && !next->good()) {
        promoteNextBufferStatus(true);
        return 0;
    }
    if (bad)
        status = bufferChecksumMismatch;
    return handed;
}
