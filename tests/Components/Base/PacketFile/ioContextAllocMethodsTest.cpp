// Files of every write method, opened the way their users open them: the
// context comes from ioWriteContextAlloc and, from the header, from
// ioReadContextAlloc.
//
// Disabled until ioContextAlloc.cpp dispatches write methods 0, 2 and 3 to
// the ASCII and tagged factories (and the tagged binary reader by byte order).

#include "ioPacketFileTestSupport.h"

#include <gtest/gtest.h>

using namespace ioTest;

// Writes one packet by each write method and reads it back through the same calls, so a reader's
// code need not know which encoding the file has.
TEST(ioContextAlloc, EveryWriteMethodReadsBack)
{
    for (ioWriteMethod method : {ioWriteAscii, ioWriteBinary, ioWriteTaggedAscii, ioWriteTaggedBinary}) {
        SCOPED_TRACE(method);
        int object = 0;
        Written file = writeFile(
            {"ex"},
            [&](ioWriteContext& w) {
                const double values[2] = {0.5, -3};
                w.startPacket("ex", &object);
                w.startChunk();
                // The space and brackets matter to the ASCII method, where brackets also delimit
                // chunks.
                w.writeCString("name [1]");
                w.startSubPacket();
                w.writeDoubleArray(values, 2);
                w.endSubPacket();
                // The packet refers to its own object. The reader gets the address back only
                // because it calls definePacketReference before readReferenceUsage.
                w.writeReference(&object, false);
                w.endPacket();
            },
            method);
        ASSERT_EQ(file.status, ioContextOk);
        // The header starts "^@\n1\n1 ", which is seven characters, so index 7 holds the digit of
        // the write method.
        EXPECT_EQ(file.bytes[7], char('0' + method));

        ReadRegistry registry;
        std::string text;
        double values[2] = {};
        void* self = nullptr;
        registry.add("ex", [&](ioReadContext& r) {
            r.definePacketReference(&object);
            r.nextChunk();
            text = r.readCString();
            r.startSubPacket();
            r.readDoubleArray(values, 2);
            r.endSubPacket();
            self = r.readReferenceUsage();
        });
        // The capture starts before the read, so that empty text at the end shows that the read
        // gave no diagnostics.
        CapturedDiagnostics diagnostics;
        Read read = readFile(file.bytes, registry);
        EXPECT_TRUE(read.haveContext);
        EXPECT_EQ(read.status, ioContextOk);
        EXPECT_EQ(text, "name [1]");
        EXPECT_TRUE(values[0] == 0.5 && values[1] == -3);
        EXPECT_EQ(self, &object);
        EXPECT_EQ(diagnostics.text(), "");
    }
}

TEST(ioContextAlloc, BigEndianTaggedFileGetsTheSwappedTaggedReader)
{
    const std::string payload = Bytes(true).byte('i').i32(-9).byte('d').num(0.5).text;
    // The third header line names method 3, tagged binary, with a leading 0 for the big-endian
    // byte order. In the payload a tag letter precedes each value. Expecting the swapped reader
    // assumes a little-endian machine.
    const std::string file =
        "^@\n1\n0 3 1\n1 2 4 8 4 8 4\n@\n" + registryText({"ex"}) + packet(2, 0, payload, true) + endPacket(true);
    ReadRegistry registry;
    int value = 0;
    double real = 0;
    registry.add("ex", [&](ioReadContext& r) {
        EXPECT_EQ(r.getReadMethod(), ioReadTaggedBinarySwapped);
        value = r.readInt();
        real = r.readDouble();
    });
    Read read = readFile(file, registry);
    EXPECT_EQ(read.status, ioContextOk);
    EXPECT_EQ(value, -9);
    EXPECT_EQ(real, 0.5);
}
