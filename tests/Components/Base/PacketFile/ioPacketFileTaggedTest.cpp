// The type-tagged encodings: the tags in front of every value in both forms,
// tagged lengths, and values read with another type than they were written.

#include "Components/Base/PacketFile/ioReadContextDebug.h"
#include "Components/Base/PacketFile/ioWriteContextBinary.h"
#include "Components/Base/PacketFile/ioWriteContextDebug.h"
#include "ioEncodingTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace ioTest;

namespace {

// Bundles what a test needs to run the same body through either tagged form. The read method is
// separate from the write method because reading also distinguishes the byte order, which the
// write method does not.
struct Form {
    const char* name;
    WriteFactory write;
    ReadFactory read;
    ioReadMethod readMethod;
    ioWriteMethod method;
    // Size in bytes of the closing packet, cut off when packets are compared: "{ 1 0 }" and its
    // newline make 8 characters, and the binary one is three four-byte words.
    size_t endPacket;
};
const Form kAscii = {"tagged ASCII",    ioPacketFileWriteAsciiDebug, ioPacketFileReadAsciiDebug,
                     ioReadTaggedAscii, ioWriteTaggedAscii,          8};
const Form kBinary = {"tagged binary",
                      ioPacketFileWriteBinaryDebug,
                      ioPacketFileReadBinaryDebugSameEndian,
                      ioReadTaggedBinarySameEndian,
                      ioWriteTaggedBinary,
                      12};

std::string taggedPacketsOf(const Form& form, const std::function<void(ioWriteContext&)>& body)
{
    Written file = writeFileWith(form.write, kNames, body);
    EXPECT_EQ(file.status, ioContextOk);
    return packetsBetween(file.bytes, form.endPacket);
}

ioContextStatus readTaggedWith(const Form& form, const std::string& file, ReadFn fn)
{
    ReadRegistry registry;
    registry.add("ex", std::move(fn));
    // The reader is chosen by the form and not found from the file's header, so a file has to be
    // passed together with the form it was written in.
    return readFileWith(file, form.read, form.readMethod, form.method, registry);
}

// A method 3 file of one "ex" packet with the given payload, in either order.
std::string taggedBinaryFile(const std::string& payload, bool bigEndian = false)
{
    // The digit for the byte order in the text header must match the order in which the packets
    // are built: 0 goes with big-endian words, 1 with little-endian ones. The registry is text and
    // the same for both.
    return std::string("^@\n1\n") + (bigEndian ? "0" : "1") + " 3 1\n1 2 4 8 4 8 4\n@\n" + registryText(kNames) +
           packet(5, 0, payload, bigEndian) + endPacket(bigEndian);
}

void writeChunkExample(ioWriteContext& w)
{
    const bool bools[] = {true, false};
    const int ints[] = {1, 2};
    w.startPacket("ex", nullptr);
    // The chunk has no closing call of its own. endPacket closes it, which fills in its length in
    // binary and writes the bracket in ASCII.
    w.startChunk();
    w.writeInt(7);
    w.writeCString("ab");
    w.writeBoolArray(bools, 2);
    w.writeIntArray(ints, 2);
    w.endPacket();
}

}  // namespace

TEST(ioPacketFileTagged, ChunkExampleInBothForms)
{
    // The payload is 29 (0x1D) bytes and the chunk's length 28 (0x1C), which is all but the 2C
    // marker: 5 for the tagged length, 5 for the int, 4 for the string, 5 for the bools and 9 for
    // the int array. The bools carry a tag each after the array's 42, while the ints follow their
    // 35 bare.
    EXPECT_EQ(taggedPacketsOf(kBinary, writeChunkExample),
              hexBytes("05 00 00 00 00 00 00 00 1D 00 00 00"
                       " 2C 69 1C 00 00 00  69 07 00 00 00  73 61 62 00  42 62 01 62 00  35 01 00 00 00 02 00 00 00"));
    // In ASCII the brackets delimit the chunk and no length is written. Here the elements of the
    // int array do carry their own tags, unlike in binary.
    EXPECT_EQ(taggedPacketsOf(kAscii, writeChunkExample), "{ 5 0 \n  [ i7 s\"ab\" Bb1 b0 5i1 i2 ] }\n");
}

TEST(ioPacketFileTagged, HeadersNameTheTaggedMethods)
{
    // The header is text in the binary form too; these are the same 27 bytes that taggedBinaryFile
    // puts together for little-endian files. The two forms differ in the method number, 3 here and
    // 2 for ASCII.
    EXPECT_EQ(writeFileWith(kBinary.write, {}, [](ioWriteContext&) {}).bytes.substr(0, 27),
              hexBytes("5E 40 0A 31 0A 31 20 33 20 31 0A 31 20 32 20 34 20 38 20 34 20 38 20 34 0A 40 0A"));
    EXPECT_EQ(writeFileWith(kAscii.write, {}, [](ioWriteContext&) {}).bytes.substr(0, 11), "^@\n1\n1 2 1\n");
}

TEST(ioPacketFileTagged, EveryTypeRoundTripsInBothForms)
{
    const bool bools[] = {true, false, true};
    const char chars[] = {'x', char(-3)};
    const unsigned char uchars[] = {0, 255};
    const short shorts[] = {-2, 3};
    const unsigned short ushorts[] = {65535};
    const int ints[] = {-5};
    const unsigned int uints[] = {7u, 4000000000u};
    const std::int64_t int64s[] = {INT64_MIN};
    const std::uint64_t uint64s[] = {UINT64_MAX};
    const float floats[] = {0.25f, -8.0f};
    const double doubles[] = {1.5, -0.125};
    // Only the address of this int matters. It identifies the packet when writing, and the
    // reference written inside the packet points back to it.
    int object = 0;

    for (const Form& form : {kAscii, kBinary}) {
        SCOPED_TRACE(form.name);
        Written file = writeFileWith(form.write, kNames, [&](ioWriteContext& w) {
            w.startPacket("ex", &object);
            w.startChunk();
            w.writeBool(true);
            w.writeChar('q');
            w.writeUChar(250);
            w.writeShort(-12);
            w.writeUShort(40000);
            w.writeInt(-77);
            w.writeUInt(3000000000u);
            w.writeInt64(-1234567890123);
            w.writeUInt64(9876543210987ull);
            w.writeFloat(0.75f);
            w.writeDouble(2.5);
            w.writeCString("t<x>");
            w.writeReference(&object, false);
            w.startSubPacket();
            w.writeBoolArray(bools, 3);
            w.writeCharArray(chars, 2);
            w.writeUCharArray(uchars, 2);
            w.writeShortArray(shorts, 2);
            w.writeUShortArray(ushorts, 1);
            w.writeIntArray(ints, 1);
            w.writeUIntArray(uints, 2);
            w.writeInt64Array(int64s, 1);
            w.writeUInt64Array(uint64s, 1);
            w.writeFloatArray(floats, 2);
            w.writeDoubleArray(doubles, 2);
            w.endSubPacket();
            // A chunk after the sub-packet shows that the reader is still in step once all the
            // arrays have been read: its 42 comes out right only if the lengths before it were.
            w.startChunk();
            w.writeInt(42);
            w.endPacket();
        });
        ASSERT_EQ(file.status, ioContextOk);

        // Collects what the tag checks report during the read. The empty text expected at the end
        // means that no value was read with a type other than its tag says.
        CapturedDiagnostics diagnostics;
        int last = 0;
        EXPECT_EQ(readTaggedWith(form, file.bytes,
                           [&](ioReadContext& r) {
                               // The reader has to say which object this packet stands for before
                               // it asks for the reference, so that readReferenceUsage can turn
                               // the stored id back into &object.
                               r.definePacketReference(&object);
                               r.nextChunk();
                               EXPECT_TRUE(r.readBool());
                               EXPECT_EQ(r.readChar(), 'q');
                               EXPECT_EQ(r.readUChar(), 250);
                               EXPECT_EQ(r.readShort(), -12);
                               EXPECT_EQ(r.readUShort(), 40000);
                               EXPECT_EQ(r.readInt(), -77);
                               EXPECT_EQ(r.readUInt(), 3000000000u);
                               EXPECT_EQ(r.readInt64(), -1234567890123);
                               EXPECT_EQ(r.readUInt64(), 9876543210987ull);
                               // Floating-point values are compared exactly, which works in ASCII
                               // as well because 0.75, 2.5 and the array values are sums of powers
                               // of two with few digits.
                               EXPECT_EQ(r.readFloat(), 0.75f);
                               EXPECT_EQ(r.readDouble(), 2.5);
                               EXPECT_STREQ(r.readCString(), "t<x>");
                               EXPECT_EQ(r.readReferenceUsage(), &object);
                               r.startSubPacket();
                               bool b[3];
                               char c[2];
                               unsigned char uc[2];
                               short s[2];
                               unsigned short us[1];
                               int i[1];
                               unsigned int ui[2];
                               std::int64_t l[1];
                               std::uint64_t ul[1];
                               float f[2];
                               double d[2];
                               r.readBoolArray(b, 3);
                               r.readCharArray(c, 2);
                               r.readUCharArray(uc, 2);
                               r.readShortArray(s, 2);
                               r.readUShortArray(us, 1);
                               r.readIntArray(i, 1);
                               r.readUIntArray(ui, 2);
                               r.readInt64Array(l, 1);
                               r.readUInt64Array(ul, 1);
                               r.readFloatArray(f, 2);
                               r.readDoubleArray(d, 2);
                               EXPECT_TRUE(b[0] && !b[1] && b[2]);
                               EXPECT_EQ(std::string(c, 2), std::string(chars, 2));
                               EXPECT_EQ(uc[1], 255);
                               EXPECT_EQ(s[0], -2);
                               EXPECT_EQ(us[0], 65535);
                               EXPECT_EQ(i[0], -5);
                               EXPECT_EQ(ui[1], 4000000000u);
                               EXPECT_EQ(l[0], INT64_MIN);
                               EXPECT_EQ(ul[0], UINT64_MAX);
                               EXPECT_EQ(f[1], -8.0f);
                               EXPECT_EQ(d[1], -0.125);
                               r.endSubPacket();
                               r.nextChunk();
                               last = r.readInt();
                           }),
                  ioContextOk);
        EXPECT_EQ(last, 42);
        EXPECT_EQ(diagnostics.text(), "");
    }
}

TEST(ioPacketFileTagged, WrongTypeIsReportedAndEndsTheRead)
{
    // "got" is the tag found in the file and "expected" the type the caller asked for, each with
    // its tag byte in hex: 69 is the letter i, 66 the letter f. The text is compared whole, so the
    // mismatch must be reported once and the matching readInt after it must add nothing.
    const std::string expected = "Packet file type mismatch:\n"
                                 "   got: Int (69)\n"
                                 "   expected: Float (66)\n"
                                 "ioPacketFile: Fatal error.  Aborting.\n";
    for (const Form& form : {kAscii, kBinary}) {
        SCOPED_TRACE(form.name);
        Written file = writeFileWith(form.write, kNames, [](ioWriteContext& w) {
            w.startPacket("ex", nullptr);
            w.writeInt(3);
            w.writeInt(4);
            w.endPacket();
            w.startPacket("ex", nullptr);
            w.endPacket();
        });
        CapturedDiagnostics diagnostics;
        int packets = 0;
        int second = 0;
        EXPECT_EQ(readTaggedWith(form, file.bytes,
                           [&](ioReadContext& r) {
                               if (++packets > 1)
                                   return;
                               // The mismatch does not interrupt the callback. The wrongly typed
                               // read still uses up the whole value, in binary the tag and four
                               // bytes that int and float have in common, which leaves the reader
                               // at the tag of the 4.
                               r.readFloat();
                               second = r.readInt();  // still in step after the mismatch
                           }),
                  ioContextError);
        // Despite its wording, the fatal report does not end the process: the read returns
        // ioContextError, and the second packet is not handed to the callback.
        EXPECT_EQ(diagnostics.text(), expected);
        EXPECT_EQ(second, 4);
        EXPECT_EQ(packets, 1);
    }
}

TEST(ioPacketFileTagged, TagBytesThatAreNoTag)
{
    struct Case {
        std::string tag;
        const char* report;  // empty when the byte passes
    };
    // The zero byte needs the count constructor, since a string made from the literal "\0" would
    // be empty. The last two cases have the high bit set, and such tags are accepted without a
    // report.
    const Case cases[] = {
        {"x", "   got: (invalid type) (78)\n"},
        {std::string(1, '\0'), "   got: (invalid type) (00)\n"},
        {"\x80", ""},
        {"\xFF", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        CapturedDiagnostics diagnostics;
        int value = 0;
        const ioContextStatus status = readTaggedWith(kBinary, taggedBinaryFile(c.tag + Bytes().i32(11).text),
                                                [&](ioReadContext& r) { value = r.readInt(); });
        // The value is read even after an invalid tag, because the tag takes its one byte either
        // way and the four bytes of the 11 follow it.
        EXPECT_EQ(value, 11);
        if (*c.report) {
            EXPECT_EQ(status, ioContextError);
            EXPECT_NE(diagnostics.text().find(c.report), std::string::npos) << diagnostics.text();
        } else {
            EXPECT_EQ(status, ioContextOk);
            EXPECT_EQ(diagnostics.text(), "");
        }
    }
}

TEST(ioPacketFileTagged, ReadingPastThePacketEndsTheRead)
{
    CapturedDiagnostics diagnostics;
    // The payload is a tag without its value, so the tag check passes and the int itself runs out
    // of bytes. The test asks for a status other than ioContextOk and leaves open which one.
    EXPECT_NE(readTaggedWith(kBinary, taggedBinaryFile("i"),
                       [](ioReadContext& r) {
                           r.readInt();
                           r.readDouble();
                       }),
              ioContextOk);
    EXPECT_NE(readTaggedWith(kAscii, "^@\n1\n1 2 1\n1 2 4 8 4 8 4\n@\n" + registryText(kNames) + "{ 5 0 i}{ 1 0 }",
                       [](ioReadContext& r) {
                           r.readInt();
                           r.readCString();
                       }),
              ioContextOk);
}

TEST(ioPacketFileTagged, SmallestForms)
{
    int object = 0;
    // An empty array is its tag alone; a reference is "r", "I" and the id.
    auto body = [&](ioWriteContext& w) {
        w.startPacket("ex", nullptr);
        w.writeIntArray(nullptr, 0);
        w.writeReference(&object, false);
        w.endPacket();
    };
    EXPECT_EQ(taggedPacketsOf(kBinary, body), hexBytes("05 00 00 00 00 00 00 00 07 00 00 00  35  72 49 01 00 00 00"));
    EXPECT_EQ(taggedPacketsOf(kAscii, body), "{ 5 0 5rI1 }\n");

    // A chunk of one int: length 10 tagged, 8 untagged.
    auto chunk = [](ioWriteContext& w) {
        w.startPacket("ex", nullptr);
        w.startChunk();
        w.writeInt(1);
        w.endPacket();
    };
    // Skipping the 12-byte packet header leaves the chunk. Its length is 10 because the tags
    // count: 1 + 4 for the length and 1 + 4 for the int. Without tags the same chunk is 4 + 4 = 8.
    EXPECT_EQ(taggedPacketsOf(kBinary, chunk).substr(12, 6), hexBytes("2C 69 0A 00 00 00"));
    Written plain = writeFileWith(ioPacketFileWriteBinary, kNames, chunk);
    EXPECT_EQ(packetsBetween(plain.bytes, 12).substr(12, 5), hexBytes("2C 08 00 00 00"));

    CapturedDiagnostics diagnostics;
    int empty[1] = {99};
    for (const Form& form : {kAscii, kBinary}) {
        Written file = writeFileWith(form.write, kNames, body);
        EXPECT_EQ(readTaggedWith(form, file.bytes,
                           [&](ioReadContext& r) {
                               // Reading no elements is still a necessary call, as the array's tag
                               // is in the file and has to be passed before the reference. The 99
                               // must survive it. readReference then gives the stored id itself,
                               // not the object.
                               r.readIntArray(empty, 0);
                               EXPECT_EQ(r.readReference(), 1);
                           }),
                  ioContextOk);
    }
    EXPECT_EQ(empty[0], 99);
    EXPECT_EQ(diagnostics.text(), "");
}

TEST(ioPacketFileTagged, AsciiArrayElementsCarryTheirTags)
{
    // The array's tag 5 is right for readIntArray and so is the first element's i. The second
    // element is tagged I, an unsigned int, so the mismatch can be found only by checking elements
    // one by one.
    const std::string file = "^@\n1\n1 2 1\n1 2 4 8 4 8 4\n@\n" + registryText(kNames) + "{ 5 0 5i1 I2 }\n{ 1 0 }\n";
    CapturedDiagnostics diagnostics;
    int values[2] = {};
    EXPECT_EQ(readTaggedWith(kAscii, file, [&](ioReadContext& r) { r.readIntArray(values, 2); }), ioContextError);
    const std::string report = "Packet file type mismatch:\n   got: UInt (49)\n   expected: Int (69)\n";
    // Only the start of the text is compared, as more is reported after the mismatch. The element
    // with the wrong tag is stored all the same.
    EXPECT_EQ(diagnostics.text().substr(0, report.size()), report);
    EXPECT_EQ(values[1], 2);
}

TEST(ioPacketFileTagged, BigEndianFileReadsThroughTheSwappedReader)
{
    // A chunk with a tagged int and a double, stored big-endian.
    const std::string payload = Bytes(true).byte(0x2C).byte('i').i32(18).byte('i').i32(-9).byte('d').num(0.5).text;
    const std::string file = taggedBinaryFile(payload, true);
    ReadRegistry registry;
    int value = 0;
    double real = 0;
    registry.add("ex", [&](ioReadContext& r) {
        r.nextChunk();
        value = r.readInt();
        real = r.readDouble();
    });
    CapturedDiagnostics diagnostics;
    // readTaggedWith does not fit here, since kBinary names the reader for files in the machine's
    // own order. The write method stays ioWriteTaggedBinary because swapping is a matter of
    // reading alone.
    EXPECT_EQ(readFileWith(file, ioPacketFileReadBinaryDebugSwapped, ioReadTaggedBinarySwapped, ioWriteTaggedBinary,
                           registry),
              ioContextOk);
    EXPECT_EQ(value, -9);
    EXPECT_EQ(real, 0.5);
    EXPECT_EQ(diagnostics.text(), "");
}
