// The ASCII encoding: packet text, value texts and escapes, skipping chunks
// and sub-packets by their brackets, and text that ends or runs on where it
// should not.

#include "Components/Base/PacketFile/ioReadContextAscii.h"
#include "Components/Base/PacketFile/ioWriteContextAscii.h"
#include "ioEncodingTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>

using namespace ioTest;

namespace {

// packetsBetween cuts this many characters, 8, from the end of a file to drop the end packet.
const size_t kEndPacket = std::string("{ 1 0 }\n").size();

// Registers kNames on each write, which is why "ex" appears as type id 5 in the expected texts
// below.
Written writeAscii(const std::function<void(ioWriteContext&)>& body)
{
    return writeFileWith(ioPacketFileWriteAscii, kNames, body);
}

// The text of the file's packets between its registry and its end packet.
std::string asciiPacketsOf(const Written& file)
{
    EXPECT_EQ(file.status, ioContextOk);
    return packetsBetween(file.bytes, kEndPacket);
}

// A file whose packets are the given text.
std::string asciiFileWith(const std::string& packets)
{
    // These first lines are the same 27 characters the writer produces, and the packet text goes
    // in unchanged, so a test can supply text the writer would never make.
    return std::string("^@\n1\n1 0 1\n1 2 4 8 4 8 4\n@\n") + registryText(kNames) + packets + "{ 1 0 }\n";
}

// Only "ex" gets the given function. The returned status covers the whole file up to its end
// packet, so a callback that reads too much or too little shows up here.
ioContextStatus readAsciiWith(const std::string& file, ReadFn fn)
{
    ReadRegistry registry;
    registry.add("ex", std::move(fn));
    return readFileWith(file, ioPacketFileReadAscii, ioReadAscii, ioWriteAscii, registry);
}

}  // namespace

TEST(ioPacketFileAscii, WorkedExampleTextAndReadBack)
{
    Written file = writeAscii(writeExample);
    EXPECT_EQ(file.bytes.substr(0, 27), "^@\n1\n1 0 1\n1 2 4 8 4 8 4\n@\n");
    // Braces hold a packet, square brackets a chunk and angle brackets a sub-packet. The packet
    // opens with type id 5 and a 0 because it defines no object. The double 1.0 and the true flag
    // are both written as 1, so the text alone does not tell their types apart.
    EXPECT_EQ(asciiPacketsOf(file), "{ 5 0 \n  [ 7 \n  < 1 1 > ] }\n");

    int value = 0;
    double real = 0;
    bool flag = false;
    bool second = true;
    EXPECT_EQ(readAsciiWith(file.bytes,
                       [&](ioReadContext& r) {
                           r.nextChunk();
                           EXPECT_TRUE(r.isValidChunk());
                           value = r.readInt();
                           r.startSubPacket();
                           real = r.readDouble();
                           flag = r.readBool();
                           r.endSubPacket();
                           // Asking for a chunk after the last one is allowed: it leaves no valid
                           // chunk, which is how a reader learns that there are no more.
                           r.nextChunk();
                           second = r.isValidChunk();
                       }),
              ioContextOk);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(real, 1.0);
    EXPECT_TRUE(flag);
    EXPECT_FALSE(second);
}

TEST(ioPacketFileAscii, EmptyPacketAndEmptyChunk)
{
    EXPECT_EQ(asciiPacketsOf(writeAscii([](ioWriteContext& w) {
                  w.startPacket("ex", nullptr);
                  w.endPacket();
              })),
              "{ 5 0 }\n");

    Written file = writeAscii([](ioWriteContext& w) {
        w.startPacket("ex", nullptr);
        w.startChunk();
        w.startChunk();
        w.writeInt(3);
        w.endPacket();
    });
    EXPECT_EQ(asciiPacketsOf(file), "{ 5 0 \n  [ ] \n  [ 3 ] }\n");
    std::vector<bool> valid;
    int value = 0;
    EXPECT_EQ(readAsciiWith(file.bytes,
                       [&](ioReadContext& r) {
                           r.nextChunk();
                           valid.push_back(r.isValidChunk());
                           r.nextChunk();
                           valid.push_back(r.isValidChunk());
                           value = r.readInt();
                           r.nextChunk();
                           valid.push_back(r.isValidChunk());
                       }),
              ioContextOk);
    // An empty chunk is reported as not valid, just like a missing one. The reader must call
    // nextChunk again to reach the chunk that holds 3, so a first false does not prove that the
    // packet is finished.
    EXPECT_EQ(valid, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(value, 3);
}

TEST(ioPacketFileAscii, ValueTextsAndReadBack)
{
    const char charArray[] = {char(-1), 'A'};
    const int ints[] = {INT_MIN, 0, INT_MAX};
    Written file = writeAscii([&](ioWriteContext& w) {
        w.startPacket("ex", nullptr);
        w.writeDouble(1.0);
        w.writeFloat(0.5f);
        w.writeDouble(1.0 / 3.0);
        w.writeFloat(1.0e20f);
        w.writeChar(char(-1));
        w.writeCharArray(charArray, 2);
        w.writeUChar(200);
        w.writeShort(-300);
        w.writeUShort(65535);
        w.writeUInt(4294967295u);
        w.writeInt64(INT64_MIN);
        w.writeUInt64(UINT64_MAX);
        w.writeIntArray(ints, 3);
        w.writeBool(false);
        w.endPacket();
    });
    // Characters are written as numbers, and the same char(-1) appears as -1 from writeChar but as
    // 255 from writeCharArray; both read back as char(-1). Real numbers carry enough digits to
    // restore the value, so one third takes sixteen 3s while 0.5 stays short. Arrays are written
    // as plain values with no count, so the reader must already know the length.
    EXPECT_EQ(asciiPacketsOf(file), "{ 5 0 1 0.5 0.3333333333333333 1e+20 -1 255 65 200 -300 65535 4294967295 "
                               "-9223372036854775808 18446744073709551615 -2147483648 0 2147483647 0 }\n");

    EXPECT_EQ(readAsciiWith(file.bytes,
                       [&](ioReadContext& r) {
                           EXPECT_EQ(r.readDouble(), 1.0);
                           EXPECT_EQ(r.readFloat(), 0.5f);
                           EXPECT_EQ(r.readDouble(), 0.3333333333333333);
                           EXPECT_EQ(r.readFloat(), 1.0e20f);
                           EXPECT_EQ(r.readChar(), char(-1));
                           char chars[2] = {};
                           r.readCharArray(chars, 2);
                           EXPECT_EQ(chars[0], char(-1));
                           EXPECT_EQ(chars[1], 'A');
                           EXPECT_EQ(r.readUChar(), 200);
                           EXPECT_EQ(r.readShort(), -300);
                           EXPECT_EQ(r.readUShort(), 65535);
                           EXPECT_EQ(r.readUInt(), 4294967295u);
                           EXPECT_EQ(r.readInt64(), INT64_MIN);
                           EXPECT_EQ(r.readUInt64(), UINT64_MAX);
                           int back[3] = {};
                           r.readIntArray(back, 3);
                           EXPECT_EQ(std::vector<int>(back, back + 3), std::vector<int>(ints, ints + 3));
                           EXPECT_FALSE(r.readBool());
                       }),
              ioContextOk);
}

TEST(ioPacketFileAscii, StringsKeepEveryByteAndDoNotDisturbSkipping)
{
    // Holds the quote, the backslash, the three kinds of bracket, a line feed and bytes outside
    // ASCII, any of which could upset a reader that finds its way by brackets and line ends.
    const std::string tricky = "\"<>[\\]{}\nline\xC3\xA9\xFF end";
    Written file = writeAscii([&](ioWriteContext& w) {
        w.startPacket("ex", nullptr);
        w.writeCString("a[1]");
        w.writeCString("");
        w.startChunk();
        w.writeCString(tricky.c_str());
        w.startSubPacket();
        w.writeCString("> ] <");
        w.endSubPacket();
        w.writeInt(1);
        w.startChunk();
        w.writeInt(2);
        w.endPacket();
    });
    // Brackets inside a string get a backslash, so skipping does not take them for the end of a
    // chunk. An empty string is still written as a pair of quotes, which keeps it readable as a
    // value.
    EXPECT_EQ(asciiPacketsOf(file).substr(0, 18), "{ 5 0 \"a\\[1\\]\" \"\" ");

    // Held at once: each string stays valid until the packet ends.
    std::string first, empty, middle;
    int second = 0;
    EXPECT_EQ(readAsciiWith(file.bytes,
                       [&](ioReadContext& r) {
                           const char* a = r.readCString();
                           const char* b = r.readCString();
                           r.nextChunk();
                           const char* c = r.readCString();
                           first = a;
                           empty = b;
                           middle = c;
                           r.nextChunk();  // skips the sub-packet of brackets
                           second = r.readInt();
                       }),
              ioContextOk);
    EXPECT_EQ(first, "a[1]");
    EXPECT_EQ(empty, "");
    EXPECT_EQ(middle, tricky);
    EXPECT_EQ(second, 2);
}

TEST(ioPacketFileAscii, PartialReadsLandOnTheNextChunkOrAfterTheSubPacket)
{
    Written file = writeAscii([](ioWriteContext& w) {
        w.startPacket("ex", nullptr);
        w.startChunk();
        w.writeInt(1);
        w.writeInt(2);
        w.startChunk();
        w.startSubPacket();
        w.writeInt(3);
        w.startChunk();
        // The string consists of the very characters that close a chunk and a sub-packet, so
        // skipping over it works only if they are told apart from real ones.
        w.writeCString("]>");
        w.startSubPacket();
        w.startChunk();
        w.writeInt(4);
        w.endSubPacket();
        w.startChunk();
        w.writeInt(5);
        w.endSubPacket();
        w.writeInt(6);
        w.endPacket();
    });
    std::vector<int> got;
    EXPECT_EQ(readAsciiWith(file.bytes,
                       [&](ioReadContext& r) {
                           r.nextChunk();
                           got.push_back(r.readInt());
                           // The value 2 is still unread in the first chunk and is skipped.
                           r.nextChunk();
                           r.startSubPacket();
                           got.push_back(r.readInt());
                           // Only 3 has been read. The call passes the chunk with the string, the
                           // nested sub-packet with 4 and the chunk with 5, and stops after the
                           // matching closing bracket, where 6 follows.
                           r.endSubPacket();
                           got.push_back(r.readInt());
                       }),
              ioContextOk);
    EXPECT_EQ(got, (std::vector<int>{1, 3, 6}));
}

TEST(ioPacketFileAscii, CarriageReturnLineEndsHideEveryChunk)
{
    bool valid = true;
    // The text differs from what the writer makes only by the carriage returns before the line
    // feeds. That is enough for nextChunk to miss the chunk, yet the file ends with an ok status,
    // so the loss shows only in isValidChunk.
    EXPECT_EQ(readAsciiWith(asciiFileWith("{ 5 0 \r\n  [ 7 ] }\r\n"),
                       [&](ioReadContext& r) {
                           r.nextChunk();
                           valid = r.isValidChunk();
                       }),
              ioContextOk);
    EXPECT_FALSE(valid);
}

TEST(ioPacketFileAscii, ReferenceLeadsTheDefiningPacket)
{
    int object = 0;
    Written file = writeAscii([&](ioWriteContext& w) {
        w.startPacket("ex", &object);
        w.writeInt(9);
        w.endPacket();
    });
    // A packet without an object has 0 after its type id. Here 1 1 stands in that place, ahead of
    // the packet's own value 9.
    EXPECT_EQ(asciiPacketsOf(file), "{ 5 1 1 9 }\n");
    int defined = 0;
    EXPECT_EQ(readAsciiWith(file.bytes,
                       [&](ioReadContext& r) {
                           defined = r.getPacketReference();
                           // Defining the reference takes nothing from the packet's values, so the
                           // next readInt still gives 9.
                           r.definePacketReference(&object);
                           EXPECT_EQ(r.readInt(), 9);
                       }),
              ioContextOk);
    EXPECT_EQ(defined, 1);
}

// Outside text: each case ends in a status, never a read past the text; a
// value asked for past it is bad input.
TEST(ioPacketFileAscii, HostileText)
{
    struct Case {
        const char* name;
        std::string packets;
        bool withEnd;
        ioContextStatus status;
    };
    // A single backslash before the brace keeps it from closing the packet, which then runs to the
    // end of the text. Two backslashes are one escaped backslash, so in the last case the brace
    // does close the packet, with a string, a chunk and a sub-packet still open. In "values
    // missing" the packet itself is sound, and the reads beyond its contents make the input bad.
    const Case cases[] = {
        {"cut before the closing brace", "{ 5 0 \n  [ 7 ", false, ioContextBadInput},
        {"cut after a backslash", "{ 5 0 \"a\\", false, ioContextBadInput},
        {"no packet at all", "no braces here", false, ioContextBadInput},
        {"unknown type id", "{ 99 0 }\n", true, ioContextBadInput},
        {"negative type id", "{ -7 0 }\n", true, ioContextBadInput},
        {"type id beyond int", "{ 99999999999999999999 0 }\n", true, ioContextBadInput},
        {"escaped closing brace", "{ 5 0 \\}", false, ioContextBadInput},
        {"values missing", "{ 5 0 }\n", true, ioContextBadInput},
        {"nonsense values", "{ 5 0 \n  [ zz \"open \\", false, ioContextBadInput},
        {"backslashes at the end", "{ 5 0 \n  < \n  [ \"\\\\}", true, ioContextBadInput},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes a file without packets, drops its end packet and appends the case's text. Where
        // withEnd is false the text therefore stops exactly at the cut, with nothing behind it to
        // close the packet.
        const std::string file =
            asciiFileWith("").substr(0, asciiFileWith("").size() - kEndPacket) + c.packets + (c.withEnd ? "{ 1 0 }\n" : "");
        // One callback serves the whole table and asks for more than any case holds. Strings must
        // come back as non-null even when there is none to read, since callers use the pointer
        // directly.
        EXPECT_EQ(readAsciiWith(file,
                           [](ioReadContext& r) {
                               r.nextChunk();
                               r.startSubPacket();
                               r.nextChunk();
                               EXPECT_NE(r.readCString(), nullptr);
                               r.readInt();
                               r.readDouble();
                               r.readFloat();
                               r.readInt64();
                               r.readRawByte();
                               r.endSubPacket();
                               r.nextChunk();
                               r.readUInt64();
                               r.readRawByte();
                           }),
                  c.status);
    }
}

TEST(ioPacketFileAscii, HugeNumbersReadWithoutFault)
{
    // Every number is present but too large for the type it is read as: an int, a 64-bit integer,
    // a double given 5000 digits, and a float. Unlike a missing value, this leaves the status ok.
    const std::string huge = "{ 5 0 1e999999 -99999999999999999999999 " + std::string(5000, '9') + " 1e400 }";
    float real = 0;
    EXPECT_EQ(readAsciiWith(asciiFileWith(huge),
                       [&](ioReadContext& r) {
                           r.readInt();
                           r.readInt64();
                           r.readDouble();
                           real = r.readFloat();
                       }),
              ioContextOk);
    // Of the four results only the float is pinned down: 1e400 becomes infinity. The others need
    // only be read without upsetting what follows.
    EXPECT_EQ(real, HUGE_VALF);
}

TEST(ioPacketFileAscii, UnterminatedPacketIsBoundedByTheInput)
{
    // Megabytes of text with no closing brace: the buffer grows only as the
    // text arrives, and the read ends with the stream's end.
    const std::string file =
        asciiFileWith("").substr(0, asciiFileWith("").size() - kEndPacket) + "{ 5 0 " + std::string(3 << 20, '[');
    // The callback reads nothing, so the bad status comes from the packet that never closes and
    // not from a value asked for in vain. The text is 3 << 20, or 3145728, opening brackets.
    EXPECT_EQ(readAsciiWith(file, [](ioReadContext&) {}), ioContextBadInput);
}
