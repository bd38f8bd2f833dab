/*
 * Checks the checksum filter's block framing, its running sum and the status it reports for
 * damaged input. A block is a big-endian length, the complement of that length, a little-endian
 * 16-bit sum and then the data, ten header bytes in all. Most tests pass data through encode() and
 * decode(); others build the filter chain by hand to control where blocks end or how much is read
 * at once.
 */
#include "Components/Base/PacketFile/ioBufferChecksum.h"
#include "Components/Base/PacketFile/ioBufferIOStream.h"
#include "ioTestStringStream.h"

#include <gtest/gtest.h>

#include <random>

using namespace ioTest;
using S = ioBufferedStream;

namespace {

// Walks the framing from header to header and returns the data length of each block. For 10,000
// bytes the headers lie at 0, 4106 and 8212, and the walk ends at 10,030.
std::vector<uint32_t> blockLengths(const std::string& stream)
{
    std::vector<uint32_t> lengths;
    size_t at = 0;
    while (at + 10 <= stream.size()) {
        const unsigned char* h = reinterpret_cast<const unsigned char*>(stream.data() + at);
        uint32_t length = (uint32_t)h[0] << 24 | h[1] << 16 | h[2] << 8 | h[3];
        lengths.push_back(length);
        at += 10 + length;
    }
    // Holds only if the last block is complete and no stray bytes follow it.
    EXPECT_EQ(at, stream.size());
    return lengths;
}

}  // namespace

TEST(ioBufferChecksum, ABCBecomesThirteenBytes)
{
    // The data pairs into the little-endian words 6261 and 0063, whose sum 62C4 is stored as C4
    // 62.
    EXPECT_EQ(encode("abc", checksum), hexBytes("00 00 00 03 FF FF FF FC C4 62 61 62 63"));
}

TEST(ioBufferChecksum, TheSumCarriesAroundAndContinuesAcrossBlocks)
{
    // FFFF + 0002 = 1 0001, folded to 0002; the next block's word 0001
    // continues from it.
    StringStream sink;
    ioBufferedStreamOutput out;
    out.openIOStream(&sink);
    out.checksum(true);
    out.writeData("\xFF\xFF\x02", 3);
    // Ends the block after three bytes, so 02 is summed alone as 0002. Without the flush it would
    // pair with the next byte as 0102.
    out.flush();
    out.writeChar('\x01');
    out.close();
    EXPECT_EQ(sink.bytes, hexBytes("00 00 00 03 FF FF FF FC 02 00 FF FF 02"
                                   "00 00 00 01 FF FF FF FE 03 00 01"));
}

TEST(ioBufferChecksum, SumsEveryBlockAsWordByWordFolding)
{
    // The sum as the stream's framing defines it, folded after every word;
    // the byte pairing starts afresh in each block.
    auto reference = [](uint32_t sum, const unsigned char* bytes, size_t count) {
        size_t i = 0;
        for (; i + 1 < count; i += 2) {
            sum += bytes[i] | (uint32_t)bytes[i + 1] << 8;
            // One fold is enough here: the largest case, FFFF + FFFF = 1FFFE, folds to FFFF.
            sum = (sum & 0xFFFF) + (sum >> 16);
        }
        if (i < count)
            sum += bytes[i];
        // The odd last byte was added without a fold, so the sum may have reached 17 bits: FFFF +
        // 01 = 10000, which folds to 1.
        while (sum >> 16)
            sum = (sum & 0xFFFF) + (sum >> 16);
        return sum;
    };
    std::mt19937 random(7);
    std::vector<std::string> inputs = {std::string(), std::string(9001, '\0'), std::string(9001, '\xFF'),
                                       std::string(4097, '\x01')};
    // The sizes lie around 8, 16 and the 4096-byte block; 12289 is three full blocks and one byte,
    // so its last block holds a single unpaired byte.
    for (size_t n : {1, 7, 8, 9, 15, 16, 17, 4095, 4096, 12289}) {
        std::string data(n, '\0');
        for (char& c : data)
            c = static_cast<char>(random());
        inputs.push_back(data);
    }
    for (const std::string& data : inputs) {
        const std::string stream = encode(data, checksum);
        // Kept outside the block loop because each header stores the sum of all data so far, not
        // of its own block.
        uint32_t sum = 0;
        size_t at = 0, from = 0;
        for (uint32_t length : blockLengths(stream)) {
            const unsigned char* block = reinterpret_cast<const unsigned char*>(data.data() + from);
            sum = reference(sum, block, length);
            const unsigned char* header = reinterpret_cast<const unsigned char*>(stream.data() + at);
            EXPECT_EQ(header[8] | header[9] << 8, sum) << data.size() << " bytes, block at " << from;
            at += 10 + length;
            from += length;
        }
    }
}

TEST(ioBufferChecksum, TenThousandBytesGoDownInThreeBlocks)
{
    std::string data = packetLikeBytes(10000);
    std::string stream = encode(data, checksum);
    EXPECT_EQ(blockLengths(stream), (std::vector<uint32_t>{4096, 4096, 1808}));
    Decoded back = decode(stream, checksum);
    EXPECT_EQ(back.data, data);
    EXPECT_EQ(back.status, S::streamEndOfInput);
}

TEST(ioBufferChecksum, BothFiltersStackAndRoundTrip)
{
    std::string data = packetLikeBytes(100000);
    std::string stream = encode(data, both);
    Decoded back = decode(stream, both);
    EXPECT_EQ(back.data, data);
    // With LZW on top, reading ends at the end code inside the compressed data, so the status
    // differs from that of the checksum filter alone.
    EXPECT_EQ(back.status, S::streamEndOfCompressedData);
}

TEST(ioBufferChecksum, ASmallAreaTakesTheBlockByteByByte)
{
    StringStream source(encode("abc", checksum));
    ioBufferChecksum filter(true);
    auto end = std::make_unique<ioBufferIOStream>(true);
    // The end buffer is opened first, since chain() takes ownership of it on the next line.
    end->open(&source);
    filter.chain(std::move(end));
    std::string out;
    char c;
    while (filter.read(&c, 1) == 1)
        out += c;
    EXPECT_EQ(out, "abc");
    EXPECT_EQ(filter.getStatus(), ioBuffer::bufferEndOfInput);
}

TEST(ioBufferChecksum, DamageIsAChecksumMismatch)
{
    std::string data = packetLikeBytes(9000);
    std::string stream = encode(data, checksum);
    struct Case {
        const char* name;
        size_t offset;
        size_t goodBytes;  // data read before the damaged block
    };
    // The first block fills bytes 0 to 4105, so the second header starts at 4106 and its last data
    // byte is at 4106 + 10 + 4095.
    const Case cases[] = {
        {"data byte of the first block", 10 + 100, 0},
        {"data byte of the second block", 4106 + 10 + 4095, 4096},
        {"length byte", 4106 + 2, 4096},
        {"complement byte", 4106 + 7, 4096},
        {"sum byte", 8, 0},
    };
    for (const Case& c : cases) {
        std::string damaged = stream;
        damaged[c.offset] ^= 0x10;
        Decoded back = decode(damaged, checksum);
        EXPECT_EQ(back.status, S::streamChecksumMismatch) << c.name;
        // Compares only the blocks before the damage; whether bytes of the damaged block were also
        // handed out is left open.
        EXPECT_EQ(back.data.substr(0, c.goodBytes), data.substr(0, c.goodBytes)) << c.name;
    }
}

TEST(ioBufferChecksum, HostileLengthsAreRejectedOrReadWithoutTrustingThem)
{
    struct Case {
        const char* name;
        std::string stream;
        S::streamStatus status;
    };
    // The first two lengths have a correct complement and are still refused, one for being zero
    // and one for its sign bit. Two blocks run out of data early: the one holding abc matches its
    // sum 62C4 and ends as end of input, while the one holding only ab sums to 6261 and is a
    // mismatch.
    const Case cases[] = {
        {"zero length", hexBytes("00 00 00 00 FF FF FF FF 00 00"), S::streamChecksumMismatch},
        {"negative length", hexBytes("80 00 00 00 7F FF FF FF 00 00 61"), S::streamChecksumMismatch},
        {"2^31 - 1 bytes promised, 3 given", hexBytes("7F FF FF FF 80 00 00 00 C4 62 61 62 63"), S::streamEndOfInput},
        {"a block larger than the area, with a wrong sum",
         hexBytes("00 00 20 00 FF FF DF FF 00 00") + std::string(0x2000, 'x'), S::streamChecksumMismatch},
        {"a header cut short", hexBytes("00 00 00 03 FF"), S::streamEndOfInput},
        {"a block cut short", hexBytes("00 00 00 03 FF FF FF FC C4 62 61"), S::streamChecksumMismatch},
    };
    for (const Case& c : cases) {
        Decoded back = decode(c.stream, checksum);
        EXPECT_EQ(back.status, c.status) << c.name;
    }
}

TEST(ioBufferChecksum, ALargerBlockIsHandedOutInPieces)
{
    // Another writer's block of 10,000 bytes, larger than the reading area.
    std::string data = packetLikeBytes(10000);
    // The filter is written to directly because encode() cuts its data into blocks of 4096 bytes.
    ioBufferChecksum summer(false);
    StringStream sink;
    auto end = std::make_unique<ioBufferIOStream>(false);
    end->open(&sink);
    summer.chain(std::move(end));
    summer.write(data.data(), (int)data.size());
    summer.flush();
    Decoded back = decode(sink.bytes, checksum);
    EXPECT_EQ(back.data, data);
    EXPECT_EQ(back.status, S::streamEndOfInput);
}

TEST(ioBufferChecksum, DamagedStreamsNeverCrashOrHang)
{
    std::string stream = encode(packetLikeBytes(20000), both);
    std::mt19937 generator(5);
    for (int round = 0; round < 200; ++round) {
        std::string damaged = stream;
        // The mask runs from 1 to 255 and is never 0, so every round really changes a byte. The
        // fixed seed repeats the same damage on each run.
        damaged[generator() % damaged.size()] ^= (char)(1 + generator() % 255);
        EXPECT_NE(decode(damaged, both).status, S::streamOk);
    }
}
