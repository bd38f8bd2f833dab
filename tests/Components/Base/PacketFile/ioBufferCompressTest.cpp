#include "Components/Base/PacketFile/ioBufferCompress.h"
#include "Components/Base/vxBaseTestSupport.h"
#include "ioTestStringStream.h"
#include "vxTestTools.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

using namespace ioTest;
using S = ioBufferedStream;

namespace {

// Packs groups of 9-bit codes as the filter lays them out, each group padded
// to 9 bytes, after the magic.
std::string packGroups(const std::vector<std::vector<int>>& groups)
{
    std::string out = hexBytes("1F 9D 90");
    for (const std::vector<int>& codes : groups) {
        unsigned char group[9] = {};
        int offset = 0;
        for (int code : codes) {
            for (int bit = 0; bit < 9; ++bit, ++offset)
                if (code >> bit & 1)
                    group[offset / 8] |= (unsigned char)(1 << offset % 8);
        }
        out.append(reinterpret_cast<char*>(group), 9);
    }
    return out;
}

// The codes of a compressed stream, read with the width schedule of the
// format: 9 bits at first, one more each time the next free entry passes the
// largest code of the width, 9 again after CLEAR, a new group at each change.
std::vector<int> listCodes(const std::string& stream)
{
    std::vector<int> codes;
    size_t at = 3;
    int width = 9, nextCode = 258;
    bool first = true;
    while (at < stream.size()) {
        int groupWidth = width;
        size_t end = std::min(stream.size(), at + groupWidth);
        int bits = (int)(end - at) * 8;
        bool changed = false;
        for (int offset = 0; offset + groupWidth <= bits && !changed; offset += groupWidth) {
            int code = 0;
            for (int bit = 0; bit < groupWidth; ++bit) {
                int b = offset + bit;
                code |= ((unsigned char)stream[at + b / 8] >> (b % 8) & 1) << bit;
            }
            codes.push_back(code);
            if (code == 257)
                return codes;
            if (code == 256) {
                nextCode = 257;
                width = 9;
                changed = true;
                continue;
            }
            if (!first && nextCode < 65536)
                ++nextCode;
            first = false;
            int maxCode = width == 16 ? 65536 : (1 << width) - 1;
            if (nextCode > maxCode) {
                ++width;
                changed = true;
            }
        }
        at = end;
    }
    return codes;
}

std::string randomBytes(size_t size, unsigned seed)
{
    std::mt19937 generator(seed);
    std::string out(size, '\0');
    for (char& c : out)
        c = (char)(generator() & 0xFF);
    return out;
}

}  // namespace

TEST(ioBufferCompress, TheSingleByteAWritesTwelveBytes)
{
    std::string stream = encode("a", compress);
    ASSERT_EQ(stream.size(), 12u);
    EXPECT_EQ(stream.substr(0, 6), hexBytes("1F 9D 90 61 02 02"));
    EXPECT_EQ(listCodes(stream), (std::vector<int>{0x61, 257}));
    EXPECT_EQ(decode(stream, compress).data, "a");
}

TEST(ioBufferCompress, NothingWrittenStillMakesAReadableStream)
{
    std::string stream = encode("", compress);
    EXPECT_EQ(listCodes(stream), (std::vector<int>{257}));
    Decoded back = decode(stream, compress);
    EXPECT_EQ(back.data, "");
    EXPECT_EQ(back.status, S::streamEndOfCompressedData);
}

TEST(ioBufferCompress, TheWidthGrowsAfterTheCodePlacedWhileNextCodeIs512)
{
    // No byte pair repeats, so every code is a byte: 255 codes of 9 bits in
    // 32 groups (the last one padded), then the 256th byte and END in one
    // padded 10-bit group.
    std::string data;
    for (int i = 0; i < 256; ++i)
        data += (char)i;
    std::string stream = encode(data, compress);
    EXPECT_EQ(stream.size(), 3u + 32 * 9 + 10);
    std::vector<int> codes = listCodes(stream);
    ASSERT_EQ(codes.size(), 257u);
    EXPECT_EQ(codes[255], 255);
    EXPECT_EQ(codes[256], 257);
    EXPECT_EQ(decode(stream, compress).data, data);
}

TEST(ioBufferCompress, RoundTrips)
{
    struct Case {
        const char* name;
        std::string data;
    };
    const Case cases[] = {
        {"one repeated byte (long strings, code = next code)", std::string(200000, 'z')},
        {"packet-like", packetLikeBytes(300000)},
        {"random", randomBytes(70000, 3)},
        {"every byte value",
         [] {
             std::string s;
             for (int i = 0; i < 1024; ++i)
                 s += (char)(i * 7);
             return s;
         }()},
    };
    for (const Case& c : cases) {
        std::string stream = encode(c.data, compress);
        Decoded back = decode(stream, compress);
        EXPECT_EQ(back.data, c.data) << c.name;
        EXPECT_EQ(back.status, S::streamEndOfCompressedData) << c.name;
    }
}

TEST(ioBufferCompress, ADictionaryThatStopsPayingIsCleared)
{
    // Random bytes fill the dictionary without compressing; the second ratio
    // test then finds no gain and places CLEAR, after which the width is 9.
    std::string data = randomBytes(400000, 7) + packetLikeBytes(100000);
    std::string stream = encode(data, compress);
    std::vector<int> codes = listCodes(stream);
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.back(), 257);
    EXPECT_NE(std::find(codes.begin(), codes.end(), 256), codes.end());
    EXPECT_EQ(decode(stream, compress).data, data);
}

TEST(ioBufferCompress, PoppingTheFilterLeavesTheStreamAfterItsLastGroup)
{
    StringStream sink;
    ioBufferedStreamOutput out;
    out.openIOStream(&sink);
    out.writeString("head:");
    out.compress(true);
    out.writeString("compressed compressed compressed");
    out.compress(false);
    out.writeString(":tail");
    out.close();

    StringStream source(sink.bytes);
    ioBufferedStreamInput in;
    in.openIOStream(&source);
    char text[64];
    EXPECT_EQ(in.readData(text, 5), 5);
    in.compress(true);
    int n = in.readData(text, sizeof text);
    EXPECT_EQ(std::string(text, n), "compressed compressed compressed");
    EXPECT_EQ(in.getStatus(), S::streamEndOfCompressedData);
    in.compress(false);
    EXPECT_EQ(in.getStatus(), S::streamOk);
    n = in.readData(text, sizeof text);
    EXPECT_EQ(std::string(text, n), ":tail");
}

TEST(ioBufferCompress, BadStreamsEndWithAnError)
{
    struct Case {
        const char* name;
        std::string stream;
        std::string data;
        S::streamStatus status;
    };
    std::string valid = encode(packetLikeBytes(5000), compress);
    const Case cases[] = {
        {"END first", packGroups({{257}}), "", S::streamEndOfCompressedData},
        {"wrong flag byte", hexBytes("1F 9D 10") + packGroups({{0x61, 257}}).substr(3), "", S::streamIOError},
        {"shorter than the magic", hexBytes("1F 9D"), "", S::streamIOError},
        // Without END the padding reads as codes of byte 0.
        {"no END", packGroups({{0x61, 0x62}}), std::string("ab") + std::string(6, '\0'), S::streamIOError},
        {"half a group", packGroups({{0x61, 257}}).substr(0, 4), "", S::streamIOError},
        {"a code beyond the next entry", packGroups({{0x61, 0x62, 300, 257}}), "ab", S::streamIOError},
        {"a first code that is no byte", packGroups({{300, 257}}), "", S::streamIOError},
        {"CLEAR after CLEAR", packGroups({{0x61, 256}, {256, 0x62, 257}}), "a", S::streamIOError},
        {"truncated", valid.substr(0, valid.size() / 2), packetLikeBytes(5000), S::streamIOError},
    };
    // Bytes decoded in the same refill as the fault are not handed out, so
    // the data read is a prefix of what the stream held before the fault.
    for (const Case& c : cases) {
        Decoded back = decode(c.stream, compress);
        EXPECT_EQ(back.status, c.status) << c.name;
        EXPECT_EQ(back.data, c.data.substr(0, back.data.size())) << c.name;
    }
}

TEST(ioBufferCompress, DamagedStreamsNeverCrashOrHang)
{
    std::string data = packetLikeBytes(20000) + std::string(3000, 'r');
    std::string stream = encode(data, compress);
    std::mt19937 generator(11);
    for (int round = 0; round < 300; ++round) {
        std::string damaged = stream;
        for (int flips = 0; flips < 1 + round % 4; ++flips)
            damaged[3 + generator() % (damaged.size() - 3)] ^= (char)(1 + generator() % 255);
        Decoded back = decode(damaged, compress);
        EXPECT_NE(back.status, S::streamOk);
        EXPECT_LE(back.data.size(), 4 * data.size());
    }
}

TEST(ioBufferCompress, TheStandardDecompressorReadsItsBytes)
{
    VX_REQUIRE_TOOL("gzip");
    // Only bytes, no dictionary strings and no width change: the common
    // decompressors number the dictionary from 257, where END sits here,
    // so the first 254 bytes are what they and this filter agree on.
    std::string data;
    for (int i = 0; i < 254; ++i)
        data += (char)(255 - i);
    std::string stream = encode(data, compress);

    vxTest::ScratchFolder folder;
    folder.writeText("stream.Z", stream);
    std::string command = "gzip -dc < '" + folder.at("stream.Z") + "' 2>/dev/null";
    const std::string output = vxTest::runCommand(command).second;
    ASSERT_GE(output.size(), data.size());
    EXPECT_EQ(output.substr(0, data.size()), data);
}
