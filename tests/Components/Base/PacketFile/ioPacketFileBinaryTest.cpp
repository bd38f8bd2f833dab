// The binary encoding: packet layout, values in both byte orders, chunks and
// sub-packets, and packets whose content does not fit its bounds.

#include "Components/Base/PacketFile/ioPacketFileBinaryBuffer.h"
#include "Components/Base/PacketFile/ioSubPacketScope.h"
#include "Components/Base/PacketFile/ioWriteContextBinary.h"
#include "ioPacketFileTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

using namespace ioTest;

namespace {

// The packets of a written file, between its registry and its end packet.
std::string packetsOf(const std::string& file, const std::vector<std::string>& names = kNames)
{
    // The last 12 bytes are the end packet, three four-byte words without payload. The names must
    // be those the file was written with, as the length of their registry decides where the
    // packets begin.
    const size_t head = binaryHeader().size() + registryText(names).size();
    return file.substr(head, file.size() - head - 12);
}

// A file of one packet of type "ex" with the given payload, in either order.
std::string fileWith(const std::string& payload, bool bigEndian = false, int flags = 0)
{
    // binaryHeader takes the opposite sense from packet and endPacket, so the flag is inverted for
    // it alone. Header and packets must agree on the order. Type 5 is the number that "ex" gets
    // from kNames.
    return binaryHeader(!bigEndian) + registryText(kNames) + packet(5, flags, payload, bigEndian) +
           endPacket(bigEndian);
}

// Reads a file with `fn` as the reader of "ex".
ioContextStatus readWith(const std::string& file, ReadFn fn)
{
    // fn runs once for each "ex" packet the read gets to, not once per file. haveContext is
    // checked apart from the status, so a read that got no context shows up as its own failure.
    ReadRegistry registry;
    registry.add("ex", std::move(fn));
    Read read = readFile(file, registry);
    EXPECT_TRUE(read.haveContext);
    return read.status;
}

}  // namespace

TEST(ioPacketFileBinary, WorkedExampleIs35Bytes)
{
    Written file = writeFile(kNames, writeExample);
    ASSERT_EQ(file.status, ioContextOk);
    // A 12-byte packet header is followed by 23 (0x17) bytes of payload. The chunk's 22 (0x16)
    // counts what follows its 2c marker: 4 for the length word itself, 4 for the int, 1 for the 2e
    // marker and 13 for the sub-packet. That 13 (0x0d) includes its own word too: 4 + 8 for the
    // double + 1 for the bool.
    EXPECT_EQ(packetsOf(file.bytes), hexBytes("05 00 00 00  00 00 00 00  17 00 00 00  2c 16 00 00 00  07 00 00 00"
                                              "  2e 0d 00 00 00  00 00 00 00 00 00 f0 3f  01"));
}

TEST(ioPacketFileBinary, WorkedExampleReadsBackInBothByteOrders)
{
    const std::string bigEndianPayload = Bytes(true).byte(0x2c).i32(22).i32(7).byte(0x2e).i32(13).num(1.0).byte(1).text;
    const std::string files[] = {writeFile(kNames, writeExample).bytes, fileWith(bigEndianPayload, true)};
    for (const std::string& file : files) {
        int value = 0;
        double real = 0;
        bool flag = false;
        EXPECT_EQ(readWith(file,
                           [&](ioReadContext& r) {
                               r.nextChunk();
                               EXPECT_TRUE(r.isValidChunk());
                               value = r.readInt();
                               r.startSubPacket();
                               real = r.readDouble();
                               flag = r.readBool();
                               r.endSubPacket();
                               // Asking for a chunk after the last one is how a reader finds the
                               // end: the chunk is invalid, but the status stays ioContextOk.
                               r.nextChunk();
                               EXPECT_FALSE(r.isValidChunk());
                           }),
                  ioContextOk);
        EXPECT_EQ(value, 7);
        EXPECT_EQ(real, 1.0);
        EXPECT_TRUE(flag);
    }
}

namespace {

struct Values {
    bool b = true;
    char c = -3;
    unsigned char uc = 250;
    short s = -12345;
    unsigned short us = 54321;
    int i = -123456789;
    unsigned ui = 4000000000u;
    std::int64_t l = -1234567890123456789;
    std::uint64_t ul = 18000000000000000000u;
    float f = 1.5e-7f;
    double d = -2.0 / 3.0;
    std::string text = "h\xe9llo";
    bool bools[3] = {true, false, true};
    char chars[2] = {'x', -1};
    unsigned char uchars[2] = {0, 255};
    short shorts[2] = {-1, 300};
    unsigned short ushorts[2] = {1, 65535};
    int ints[2] = {-2, 70000};
    unsigned uints[2] = {3, 0xdeadbeef};
    std::int64_t longs[2] = {-5, 1ll << 40};
    std::uint64_t ulongs[2] = {6, ~0ull};
    float floats[2] = {0.25f, -8.0f};
    double doubles[2] = {1e300, -0.0};
};

// The payload of Values, built by hand in either byte order.
std::string valuesPayload(const Values& v, bool bigEndian)
{
    // Fields follow each other in the order the test writes and reads them, without padding or
    // type information, so a change of order here has to be made in the writer and the reader as
    // well.
    Bytes b(bigEndian);
    b.num(std::uint8_t(v.b))
        .num(v.c)
        .num(v.uc)
        .num(v.s)
        .num(v.us)
        .num(v.i)
        .num(v.ui)
        .num(v.l)
        .num(v.ul)
        .num(v.f)
        .num(v.d);
    b.raw(v.text).byte(0);
    // An array is its elements back to back with no count in the file, so the reader must already
    // know how many there are.
    for (bool x : v.bools)
        b.num(std::uint8_t(x));
    for (auto x : v.chars)
        b.num(x);
    for (auto x : v.uchars)
        b.num(x);
    for (auto x : v.shorts)
        b.num(x);
    for (auto x : v.ushorts)
        b.num(x);
    for (auto x : v.ints)
        b.num(x);
    for (auto x : v.uints)
        b.num(x);
    for (auto x : v.longs)
        b.num(x);
    for (auto x : v.ulongs)
        b.num(x);
    for (auto x : v.floats)
        b.num(x);
    for (auto x : v.doubles)
        b.num(x);
    return b.text;
}

}  // namespace

TEST(ioPacketFileBinary, EveryValueTypeRoundTripsInBothByteOrders)
{
    const Values v;
    Written file = writeFile(kNames, [&](ioWriteContext& w) {
        w.startPacket("ex", nullptr);
        w.writeBool(v.b);
        w.writeChar(v.c);
        w.writeUChar(v.uc);
        w.writeShort(v.s);
        w.writeUShort(v.us);
        w.writeInt(v.i);
        w.writeUInt(v.ui);
        w.writeInt64(v.l);
        w.writeUInt64(v.ul);
        w.writeFloat(v.f);
        w.writeDouble(v.d);
        w.writeCString(v.text.c_str());
        w.writeBoolArray(v.bools, 3);
        w.writeCharArray(v.chars, 2);
        w.writeUCharArray(v.uchars, 2);
        w.writeShortArray(v.shorts, 2);
        w.writeUShortArray(v.ushorts, 2);
        w.writeIntArray(v.ints, 2);
        w.writeUIntArray(v.uints, 2);
        w.writeInt64Array(v.longs, 2);
        w.writeUInt64Array(v.ulongs, 2);
        w.writeFloatArray(v.floats, 2);
        w.writeDoubleArray(v.doubles, 2);
        w.endPacket();
    });
    ASSERT_EQ(file.status, ioContextOk);
    // The writer is checked against the little-endian file only. The big-endian file read below
    // has no writer in this test and comes from valuesPayload alone.
    ASSERT_EQ(file.bytes, fileWith(valuesPayload(v, false)));

    for (bool bigEndian : {false, true}) {
        Values r;
        // r begins with the same defaults as v, so these arrays are cleared to keep a read that
        // stores nothing in them from passing. The one size spans bools, chars and uchars, which
        // therefore have to stay neighbours in that order.
        std::memset(static_cast<void*>(&r.bools), 0, sizeof r.bools + sizeof r.chars + sizeof r.uchars);
        EXPECT_EQ(readWith(fileWith(valuesPayload(v, bigEndian), bigEndian),
                           [&](ioReadContext& c) {
                               r.b = c.readBool();
                               r.c = c.readChar();
                               r.uc = c.readUChar();
                               r.s = c.readShort();
                               r.us = c.readUShort();
                               r.i = c.readInt();
                               r.ui = c.readUInt();
                               r.l = c.readInt64();
                               r.ul = c.readUInt64();
                               r.f = c.readFloat();
                               r.d = c.readDouble();
                               r.text = c.readCString();
                               c.readBoolArray(r.bools, 3);
                               c.readCharArray(r.chars, 2);
                               c.readUCharArray(r.uchars, 2);
                               c.readShortArray(r.shorts, 2);
                               c.readUShortArray(r.ushorts, 2);
                               c.readIntArray(r.ints, 2);
                               c.readUIntArray(r.uints, 2);
                               c.readInt64Array(r.longs, 2);
                               c.readUInt64Array(r.ulongs, 2);
                               c.readFloatArray(r.floats, 2);
                               c.readDoubleArray(r.doubles, 2);
                           }),
                  ioContextOk)
            << bigEndian;
        // Both sides are packed again in one fixed order, whichever order was read, and compared
        // as bytes. That tells apart what == would let pass, such as -0.0 and 0.0.
        EXPECT_EQ(valuesPayload(r, false), valuesPayload(v, false)) << bigEndian;
    }
}

TEST(ioPacketFileBinary, SmallestForms)
{
    Written file = writeFile(kNames, [](ioWriteContext& w) {
        w.startPacket("ex", nullptr);  // no payload
        w.endPacket();
        w.startPacket("ex", nullptr);
        w.writeCString("");
        w.writeIntArray(nullptr, 0);
        w.startChunk();  // empty chunk
        w.endPacket();
    });
    // In the second packet, 00 is the empty string, the empty array leaves no trace, and the chunk
    // is 2c with length 4, which counts nothing but the length word itself.
    EXPECT_EQ(packetsOf(file.bytes), packet(5, 0, "") + packet(5, 0, hexBytes("00 2c 04 00 00 00")));

    int packets = 0;
    EXPECT_EQ(readWith(file.bytes,
                       [&](ioReadContext& r) {
                           if (packets++ == 1) {
                               EXPECT_STREQ(r.readCString(), "");
                           }
                           r.nextChunk();
                           EXPECT_FALSE(r.isValidChunk());
                       }),
              ioContextOk);
}

TEST(ioPacketFileBinary, ChunksAndSubPacketsSkipWhatTheReaderLeaves)
{
    // Newer writer: an empty chunk, a chunk of two ints, a sub-packet of
    // two chunks, and an extra chunk that older readers do not know.
    Written file = writeFile(kNames, [](ioWriteContext& w) {
        w.startPacket("ex", nullptr);
        w.startChunk();
        w.startChunk();
        w.writeInt(1);
        w.writeInt(2);
        w.startChunk();
        w.startSubPacket();
        w.startChunk();
        w.writeInt(3);
        w.writeInt(4);
        w.startChunk();
        w.writeInt(5);
        w.endSubPacket();
        w.writeInt(6);
        w.startChunk();
        w.writeInt(7);
        w.endPacket();
    });
    std::vector<int> seen;
    EXPECT_EQ(readWith(file.bytes,
                       [&](ioReadContext& r) {
                           // An invalid chunk does not by itself mean that the packet is finished:
                           // the empty one is reported the same way as a missing one, and chunks
                           // with content follow it.
                           r.nextChunk();
                           EXPECT_FALSE(r.isValidChunk());  // the empty one
                           r.nextChunk();
                           EXPECT_TRUE(r.isValidChunk());
                           seen.push_back(r.readInt());  // leaves the 2
                           // The second chunk has length 12, its own word and two ints. nextChunk
                           // goes by that length and not by where the reader stopped, so the
                           // unread 2 is not taken for a marker.
                           r.nextChunk();
                           EXPECT_TRUE(r.isValidChunk());
                           r.startSubPacket();
                           r.nextChunk();
                           seen.push_back(r.readInt());  // leaves the 4 and the next chunk
                           // Ending the sub-packet moves to its end, past the 4 and the whole
                           // chunk with the 5, so the next read gives the 6 that follows it in the
                           // outer chunk.
                           r.endSubPacket();
                           seen.push_back(r.readInt());
                       }),
              ioContextOk);
    EXPECT_EQ(seen, (std::vector<int>{1, 3, 6}));

    // An older reader asking for one chunk more than the packet has.
    EXPECT_EQ(readWith(file.bytes,
                       [&](ioReadContext& r) {
                           // Chunks are counted at the packet's own level: the empty one, the two
                           // ints, the one with the sub-packet and the one with the 7. The two
                           // inside the sub-packet are passed over with it.
                           for (int i = 0; i < 4; ++i)
                               r.nextChunk();
                           EXPECT_TRUE(r.isValidChunk());
                           EXPECT_EQ(r.readInt(), 7);
                           for (int i = 0; i < 2; ++i) {
                               r.nextChunk();
                               EXPECT_FALSE(r.isValidChunk());
                           }
                       }),
              ioContextOk);
}

// Values are bounded by their level, not their chunk: a reader that expects
// more of a chunk than an older writer put there reads into the next chunk,
// and asking for that chunk still goes back to where it begins.
TEST(ioPacketFileBinary, ReaderThatReadsPastAChunkStillFindsTheNextOne)
{
    Written file = writeFile(kNames, [](ioWriteContext& w) {
        w.startPacket("ex", nullptr);
        w.startChunk();
        w.writeInt(1);
        w.startChunk();
        w.writeInt(2);
        w.writeInt(3);
        w.endPacket();
    });
    int second = 0;
    EXPECT_EQ(readWith(file.bytes,
                       [&](ioReadContext& r) {
                           r.nextChunk();
                           r.readInt();
                           r.readInt();  // the next chunk's marker and length
                           // The second chunk starts 2c 0c 00 00 00, so the stray int has taken
                           // the marker and three of the four length bytes. The step must
                           // therefore come from the first chunk's start and length, not from the
                           // current position.
                           r.nextChunk();
                           EXPECT_TRUE(r.isValidChunk());
                           second = r.readInt();
                       }),
              ioContextOk);
    EXPECT_EQ(second, 2);
}

TEST(ioPacketFileBinary, SubPacketScopesBracketAsStartAndEnd)
{
    // A sub-packet holding an empty one and a nested one, then a value after it.
    const auto byHand = [](ioWriteContext& w) {
        w.startPacket("ex", nullptr);
        w.startSubPacket();
        w.writeInt(1);
        w.startSubPacket();
        w.endSubPacket();
        w.startSubPacket();
        w.writeInt(2);
        w.endSubPacket();
        w.writeInt(3);
        w.endSubPacket();
        w.writeInt(4);
        w.endPacket();
    };
    const auto scoped = [](ioWriteContext& w) {
        w.startPacket("ex", nullptr);
        {
            // The scope's destructor ends the sub-packet, so the braces around it fix where it
            // closes: the 4 written after them belongs to the packet itself.
            ioSubPacketScope sub(w);
            w.writeInt(1);
            // An unnamed scope ends with its own statement, which makes an empty sub-packet. The
            // braces matter, because ioSubPacketScope(w); would declare a new variable called w
            // instead.
            ioSubPacketScope{w};
            {
                ioSubPacketScope inner(w);
                w.writeInt(2);
            }
            w.writeInt(3);
        }
        w.writeInt(4);
        w.endPacket();
    };
    Written file = writeFile(kNames, scoped);
    ASSERT_EQ(file.status, ioContextOk);
    EXPECT_EQ(file.bytes, writeFile(kNames, byHand).bytes);

    // On reading, leaving the scope passes over what the reader left in it.
    std::vector<int> seen;
    EXPECT_EQ(readWith(file.bytes,
                       [&](ioReadContext& r) {
                           {
                               ioSubPacketScope sub(r);
                               seen.push_back(r.readInt());
                           }
                           seen.push_back(r.readInt());
                       }),
              ioContextOk);
    EXPECT_EQ(seen, (std::vector<int>{1, 4}));
}

TEST(ioPacketFileBinary, ValuesWrittenOneByOneAcrossTheBlocksEndArriveWhole)
{
    // One byte first, so that an int straddles the 50,000-byte block's end
    // and the block has to grow in the middle of a value.
    constexpr int kCount = 12500;
    Written file = writeFile(kNames, [&](ioWriteContext& w) {
        w.startPacket("ex", nullptr);
        w.writeChar('x');
        // Int number i starts at payload byte 1 + 4 * i, so the last one, i = 12499, covers bytes
        // 49,997 to 50,000 and has its final byte beyond the first 50,000. Its value is
        // 98,979,581, well within an int.
        for (int i = 0; i < kCount; ++i)
            w.writeInt(i * 7919);
        w.endPacket();
    });
    ASSERT_EQ(file.status, ioContextOk);
    const std::string packets = packetsOf(file.bytes);
    ASSERT_EQ(packets.size(), 12u + 1 + 4 * kCount);
    std::int32_t length = 0;
    // The length is the third word of the packet header, at offset 8, and has to count what was
    // written after the block grew as well.
    std::memcpy(&length, packets.data() + 8, 4);
    EXPECT_EQ(length, 1 + 4 * kCount);
    int mismatches = 0;
    EXPECT_EQ(readWith(file.bytes,
                       [&](ioReadContext& r) {
                           EXPECT_EQ(r.readChar(), 'x');
                           for (int i = 0; i < kCount; ++i)
                               mismatches += r.readInt() != i * 7919;
                       }),
              ioContextOk);
    EXPECT_EQ(mismatches, 0);
}

TEST(ioPacketFileBinary, LargePacketGrowsItsBufferAndTheNextOneReusesIt)
{
    const std::vector<int> big(20000, 42);  // 80,000 bytes
    Written file = writeFile(kNames, [&](ioWriteContext& w) {
        w.startPacket("ex", nullptr);
        w.writeIntArray(big.data(), int(big.size()));
        w.endPacket();
        w.startPacket("ex", nullptr);
        w.writeInt(1);
        w.endPacket();
    });
    ASSERT_EQ(file.status, ioContextOk);
    std::vector<int> back;
    EXPECT_EQ(readWith(file.bytes,
                       [&](ioReadContext& r) {
                           if (back.empty()) {
                               back.resize(big.size());
                               r.readIntArray(back.data(), int(back.size()));
                           } else {
                               EXPECT_EQ(r.readInt(), 1);
                           }
                       }),
              ioContextOk);
    EXPECT_EQ(back, big);

    // The buffer is now driven by hand to see its capacity, which a written file does not show.
    // The objects are declared so that what is passed on outlives what uses it: the sink outlives
    // out, and both out and the buffer outlive the context.
    ioPacketFileBinaryBuffer buffer;
    ioTest::StringStream sink;
    ioBufferedStreamOutput out;
    out.openIOStream(&sink);
    ioWriteContextBinary context(out);
    context.setPacket(&buffer);
    buffer.writePacketStart(&context, 0, nullptr);
    context.writeIntArray(big.data(), int(big.size()));
    EXPECT_EQ(buffer.getCapacity(), 100000);
    buffer.writePacketEnd(&context, out);
    // Starting another packet keeps the enlarged block, so a run of large packets does not have to
    // grow it from 50,000 bytes again.
    buffer.writePacketStart(&context, 0, nullptr);
    EXPECT_EQ(buffer.getCapacity(), 100000);
    context.setPacket(nullptr);
}

TEST(ioPacketFileBinary, ContentBeyondItsBoundsIsRefused)
{
    // fileWith wraps each payload in an otherwise regular file, so the refusal comes from the
    // value, chunk or sub-packet inside. A length of -100 would move the reader backwards, and 2c
    // 05 00 ends after two of its four length bytes.
    const struct {
        const char* what;
        std::string payload;
        std::function<void(ioReadContext&)> read;
    } cases[] = {
        {"int past the packet", hexBytes("01 02"), [](ioReadContext& r) { EXPECT_EQ(r.readInt(), 0); }},
        {"string without its NUL", "abc", [](ioReadContext& r) { EXPECT_STREQ(r.readCString(), ""); }},
        {"array count past the packet", Bytes().i32(1).i32(2).text,
         [](ioReadContext& r) {
             // The packet does hold two ints, but a request for 1000 is refused as a whole: not
             // even the 1 that is there ends up in values[0].
             int values[1000] = {};
             r.readIntArray(values, 1000);
             EXPECT_EQ(values[0], 0);
         }},
        {"chunk length past the packet", Bytes().byte(0x2c).i32(400).i32(1).text,
         [](ioReadContext& r) {
             r.nextChunk();
             EXPECT_FALSE(r.isValidChunk());
         }},
        {"negative chunk length", Bytes().byte(0x2c).i32(-100).i32(1).text, [](ioReadContext& r) { r.nextChunk(); }},
        {"chunk length word cut off", hexBytes("2c 05 00"), [](ioReadContext& r) { r.nextChunk(); }},
        {"sub-packet length past the packet", Bytes().byte(0x2e).i32(0x7ffffff0).i32(1).text,
         [](ioReadContext& r) {
             // Four bytes do follow the length word, yet the int reads as zero, because a
             // sub-packet whose length is refused offers nothing to read. The length is 15 below
             // INT_MAX, so adding more than that to it would overflow an int.
             r.startSubPacket();
             EXPECT_EQ(r.readInt(), 0);
             r.endSubPacket();
         }},
        {"sub-packet where the packet has ended", "",
         [](ioReadContext& r) {
             // There is not even a marker to read. The failure goes into the status, and the
             // matching endSubPacket must still be possible after it.
             r.startSubPacket();
             r.endSubPacket();
         }},
        {"value past its sub-packet", Bytes().byte(0x2e).i32(5).byte(1).i32(2).text,
         [](ioReadContext& r) {
             // The length 5 is its own word plus one byte. The packet has five bytes left at this
             // point, enough for an int, so it is the sub-packet's bound that refuses the read.
             r.startSubPacket();
             EXPECT_EQ(r.readInt(), 0);
             r.endSubPacket();
         }},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readWith(fileWith(c.payload), c.read), ioContextBadInput) << c.what;
}

TEST(ioPacketFileBinary, ReadingStopsAfterTheBadPacket)
{
    int reads = 0;
    // The first packet has one byte where readInt needs four. The empty second one would fail the
    // same way, so it is the count of calls, not the status, that shows where reading ended.
    const std::string file = binaryHeader() + registryText(kNames) + packet(5, 0, "x") + packet(5, 0, "") + endPacket();
    EXPECT_EQ(readWith(file,
                       [&](ioReadContext& r) {
                           ++reads;
                           r.readInt();
                       }),
              ioContextBadInput);
    EXPECT_EQ(reads, 1);
}
