/*
 * Compresses or expands one LZW stream as a level of the buffer chain. Writing extends the string
 * held in matchCode through a hashed dictionary and packs its code into group once the string is
 * no longer found; finish places the last string and END. Reading unpacks codes with takeCode, and
 * decode walks the dictionary backwards onto a stack to recover the bytes. Both directions must
 * change code width after the same code, or everything that follows is misread.
 */
#include "Components/Base/PacketFile/ioBufferCompress.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// First slots are at most 65,535 and at most 65,278 strings are stored, so a free slot always ends
// the search; a prime size lets probing reach every slot.
constexpr int kTableSize = 69001;  // prime, about 5% above 65,536
constexpr int kClear = 256;
constexpr int kEnd = 257;
constexpr int kFirstFree = 258;
constexpr int kCodeLimit = 65536;
constexpr int kMaxWidth = 16;
constexpr int64_t kRatioInterval = 10000;
// The longest string has one byte per dictionary entry plus two, so the
// pending stack can never overflow on a stream an encoder made.
constexpr int kStackSize = kCodeLimit;
const unsigned char kMagic[3] = {0x1F, 0x9D, 0x90};

}  // namespace

ioBufferCompress::ioBufferCompress(bool input) : ioBuffer(input, kCapacity) {}

ioBufferCompress::~ioBufferCompress() = default;

void ioBufferCompress::growWidth()
{
    if (width < kMaxWidth)
        ++width;
    maxCode = width == kMaxWidth ? kCodeLimit : (1 << width) - 1;
}

// Clearing the keys is enough: a codeTable entry is read only after its key matched, and no key is
// negative.
void ioBufferCompress::resetTable()
{
    std::fill(hashTable.get(), hashTable.get() + kTableSize, -1);
}

// ---- Writing ----

void ioBufferCompress::write(const char* source, int count)
{
    if (!next) {
        status = bufferIOError;
        return;
    }
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(source);
    int i = 0;
    if (!started && count > 0) {
        hashTable.reset(new int32_t[kTableSize]);
        codeTable.reset(new uint16_t[kTableSize]);
        resetTable();
        started = true;
        // The string in progress stays in matchCode between calls, so how the data is cut into
        // writes does not change the codes.
        matchCode = bytes[0];
        inputCount = 1;
        next->writeData(reinterpret_cast<const char*>(kMagic), 3);
        i = 1;
    }
    for (; i < count; ++i)
        compressByte(bytes[i]);
    promoteNextBufferStatus(true);
}

void ioBufferCompress::compressByte(int c)
{
    ++inputCount;
    int32_t key = (c << 16) + matchCode;
    int i = (c << 8) ^ matchCode;
    if (hashTable[i] == key) {
        matchCode = codeTable[i];
        return;
    }
    if (hashTable[i] >= 0) {
        // Secondary probe. A slot holding 0 ends the search like an empty
        // one, as in the classic coder; the output depends on it.
        int step = i == 0 ? 1 : kTableSize - i;
        // Steps forward by the first slot number, modulo the table size: byte 97 after code 97
        // tries 24,929, then 49,858, then 5,786.
        do {
            i -= step;
            if (i < 0)
                i += kTableSize;
            if (hashTable[i] == key) {
                matchCode = codeTable[i];
                return;
            }
        } while (hashTable[i] > 0);
    }
    // The code goes out before the entry is made, so placeCode checks the width against the
    // nextCode the reader will have after this code.
    placeCode(matchCode);
    matchCode = c;
    if (nextCode < kCodeLimit) {
        codeTable[i] = (uint16_t)nextCode++;
        hashTable[i] = key;
    } else if (inputCount >= checkpoint) {
        testRatio();
    }
}

// With a full dictionary, start afresh once the compression ratio stops
// improving: the data has changed character.
void ioBufferCompress::testRatio()
{
    checkpoint = inputCount + kRatioInterval;
    int64_t rat;
    // 256 times input over output: 100,000 in and 40,000 out give 640. The two branches round
    // differently, so the switch point affects where CLEAR falls.
    if (inputCount < 0x800000) {
        rat = outputCount == 0 ? INT_MAX : (inputCount * 256) / outputCount;
    } else {
        int64_t scaled = outputCount / 256;
        rat = scaled == 0 ? INT_MAX : inputCount / scaled;
    }
    if (rat > ratio) {
        ratio = rat;
        return;
    }
    ratio = 0;
    resetTable();
    nextCode = kFirstFree;
    // Set before CLEAR is placed: CLEAR itself still has the old width, then placeCode closes the
    // group and returns to 9 bits.
    clearPending = 1;
    placeCode(kClear);
}

void ioBufferCompress::placeCode(int code)
{
    int byte = bitOffset >> 3;
    int shift = bitOffset & 7;
    // Codes 97 and 258 at 9 bits give bytes 0x61, 0x04, 0x02. Bits are ORed in, so group must be
    // zero beforehand.
    uint32_t bits = (uint32_t)code << shift;
    group[byte] |= (unsigned char)bits;
    group[byte + 1] |= (unsigned char)(bits >> 8);
    if (shift + width > 16)
        group[byte + 2] |= (unsigned char)(bits >> 16);
    bitOffset += width;
    if (bitOffset == width * 8) {
        writeGroup();
        bitOffset = 0;
    }
    // With entry 511 made, nextCode is 512: the code just placed was at most 511 and fitted 9
    // bits, but the next may be 512 and needs 10.
    if (nextCode > maxCode || clearPending == 1) {
        if (bitOffset > 0)
            writeGroup();
        bitOffset = 0;
        if (clearPending == 1) {
            clearPending = 0;
            width = 9;
            maxCode = 511;
        } else {
            growWidth();
        }
    }
}

// Passes width bytes even for a part-filled group, since takeCode asks for that many; it has to
// run before width changes.
void ioBufferCompress::writeGroup()
{
    next->writeData(reinterpret_cast<const char*>(group), width);
    outputCount += width;
    std::memset(group, 0, sizeof group);
}

void ioBufferCompress::finish()
{
    if (input || finished || !next)
        return;
    finished = true;
    // Comes before the last string is placed, as bytes still held here would extend it.
    flushBuffer();
    if (started) {
        placeCode(matchCode);
    } else {
        // Nothing was written: the magic and END still make a stream that
        // reads back as empty.
        started = true;
        next->writeData(reinterpret_cast<const char*>(kMagic), 3);
    }
    placeCode(kEnd);
    if (bitOffset > 0)
        writeGroup();
    bitOffset = 0;
    flush();
}

void ioBufferCompress::unchainHook()
{
    finish();
}

void ioBufferCompress::close()
{
    finish();
    ioBuffer::close();
}

// ---- Reading ----

int ioBufferCompress::read(char* destination, int count)
{
    if (!next) {
        status = bufferIOError;
        return 0;
    }
    // END came in a call that still had bytes to return, so it is reported here; lastCode -1 then
    // stops further decoding.
    if (lastCode == kEnd) {
        status = bufferEndOfCompressedData;
        lastCode = -1;
        return 0;
    }
    int produced = 0;
    if (status == bufferOk && lastCode != -1)
        produced = decode(destination, count);
    if (produced > 0) {
        promoteNextBufferStatus(false);
        return produced;
    }
    // END with nothing left to hand out is reported now: a level that
    // returns nothing must say why.
    if (lastCode == kEnd) {
        status = bufferEndOfCompressedData;
        lastCode = -1;
        return 0;
    }
    promoteNextBufferStatus(true);
    if (status == bufferEndOfInput)
        status = bufferIOError;  // the input ended before END
    return 0;
}

void ioBufferCompress::corrupt()
{
    status = bufferIOError;
    lastCode = -1;
}

bool ioBufferCompress::startDecoding()
{
    started = true;
    prefixTable.reset(new int32_t[kTableSize]());
    suffixTable.reset(new unsigned char[kTableSize]());
    pending.reset(new unsigned char[kStackSize]);
    unsigned char magic[3];
    if (next->readData(reinterpret_cast<char*>(magic), 3) != 3 || std::memcmp(magic, kMagic, 3) != 0) {
        corrupt();
        return false;
    }
    for (int b = 0; b < 256; ++b) {
        prefixTable[b] = 0;
        suffixTable[b] = (unsigned char)b;
    }
    return true;
}

bool ioBufferCompress::push(unsigned char byte)
{
    if (stackTop == kStackSize)
        return false;
    pending[stackTop++] = byte;
    return true;
}

void ioBufferCompress::handOut(char* destination, int count, int& produced)
{
    while (stackTop > 0 && produced < count)
        destination[produced++] = (char)pending[--stackTop];
}

// A new code is taken only once the stack is empty, so END cannot overtake waiting bytes and the
// stack holds one string at most.
int ioBufferCompress::decode(char* destination, int count)
{
    int produced = 0;
    if (!started) {
        if (!startDecoding())
            return 0;
        int code = takeCode();
        if (code == -1 || code == kEnd)
            return 0;
        if (code > 255) {
            corrupt();  // a stream begins with a byte
            return 0;
        }
        destination[produced++] = (char)code;
        previousCode = firstByte = code;
    }
    handOut(destination, count, produced);
    while (produced < count) {
        int code = takeCode();
        if (code == -1 || code == kEnd)
            break;
        if (code == kClear) {
            std::fill(prefixTable.get(), prefixTable.get() + 256, 0);
            // One below the writer's 258: the entry made at 257 just after
            // CLEAR is never used, and the two width schedules stay equal.
            nextCode = kEnd;
            clearPending = 1;
            code = takeCode();
            if (code == -1 || code == kEnd)
                break;
        }
        // A code beyond the next free entry, or CLEAR where a string must
        // follow, names an entry that does not exist yet.
        if (code > nextCode || code == kClear) {
            corrupt();
            break;
        }
        int readCode = code;
        bool fits = true;
        // The writer may use an entry the reader has yet to make. For aaa the codes are 97 and 258
        // while nextCode is 258: the string is the previous one plus its own first byte, aa.
        if (code >= nextCode) {
            fits = push((unsigned char)firstByte);
            code = previousCode;
        }
        // Bytes come out last to first and the stack reverses them. A usable entry's prefix is a
        // lower code, so the walk ends.
        while (fits && code >= 256) {
            fits = push(suffixTable[code]);
            code = prefixTable[code];
        }
        firstByte = suffixTable[code];
        if (!fits || !push((unsigned char)firstByte)) {
            corrupt();
            break;
        }
        handOut(destination, count, produced);
        if (nextCode < kCodeLimit) {
            prefixTable[nextCode] = previousCode;
            suffixTable[nextCode] = (unsigned char)firstByte;
            ++nextCode;
        }
        previousCode = readCode;
    }
    return produced;
}

int ioBufferCompress::takeCode()
{
    if (clearPending > 0 || bitOffset >= groupBits || nextCode > maxCode) {
        if (nextCode > maxCode)
            growWidth();
        if (clearPending > 0) {
            width = 9;
            maxCode = 511;
            clearPending = 0;
        }
        std::memset(group, 0, sizeof group);
        // Nine bytes of 9-bit codes give groupBits 64, and the eighth code starts at 63. Five
        // bytes give 32, which allows the four codes starting at 0, 9, 18 and 27.
        int got = next->readData(reinterpret_cast<char*>(group), width);
        // Codes may start only where all their bits arrived.
        groupBits = 8 * got - (width - 1);
        bitOffset = 0;
        if (got <= 0 || groupBits <= 0) {
            lastCode = -1;
            return -1;
        }
    }
    int byte = bitOffset >> 3;
    int shift = bitOffset & 7;
    uint32_t bits = group[byte] | (uint32_t)group[byte + 1] << 8;
    if (shift + width > 16)
        bits |= (uint32_t)group[byte + 2] << 16;
    int code = (int)((bits >> shift) & ((1u << width) - 1));
    bitOffset += width;
    lastCode = code;
    return code;
}
