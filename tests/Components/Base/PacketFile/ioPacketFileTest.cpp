// The file structure: header, registry, packets, end packet, and the
// contexts' statuses.

#include "Components/Base/PacketFile/ioHeader.h"
#include "Components/Base/String/vxStringIString.h"
#include "ioPacketFileTestSupport.h"

#include <gtest/gtest.h>

using namespace ioTest;

// Pins the smallest possible file byte for byte. The 84 bytes are a 27-byte text header, 45 bytes
// of registry text (23 + 20 for the two built-in lines, 2 for the closing "@") and a 12-byte end
// packet. The end packet is three little-endian 32-bit numbers: type id 1, flags 0, length 0.
TEST(ioPacketFile, EmptyFileIsHeaderRegistryAndEndPacket)
{
    Written file = writeFile({}, [](ioWriteContext&) {});
    ASSERT_EQ(file.status, ioContextOk);
    EXPECT_EQ(file.bytes.size(), 84u);
    EXPECT_EQ(file.bytes, "^@\n1\n1 1 1\n1 2 4 8 4 8 4\n@\n"
                          "   0 packetFile_string\n   1 packetFile_EOF\n@\n" +
                              hexBytes("01 00 00 00 00 00 00 00 00 00 00 00"));

    // The reader registers a type that the file does not list. That is no error, and its function
    // never runs because no packet names it.
    int reads = 0;
    ReadRegistry registry;
    registry.add("client", [&](ioReadContext&) { ++reads; });
    Read read = readFile(file.bytes, registry);
    EXPECT_TRUE(read.haveContext);
    EXPECT_EQ(read.status, ioContextOk);
    EXPECT_EQ(reads, 0);
}

// The bytes spell the same text as the plain binary header, except that the second number on the
// third line is 3 instead of 1, so both headers have the same length.
TEST(ioPacketFile, TaggedBinaryHeaderIsExactly27Bytes)
{
    StringStream sink;
    ioBufferedStreamOutput out;
    out.openIOStream(&sink);
    ioHeader(ioWriteTaggedBinary).writeHeader(out);
    out.close();
    EXPECT_EQ(sink.bytes, hexBytes("5E 40 0A 31 0A 31 20 33 20 31 0A 31 20 32 20 34 20 38 20 34 20 38 20 34 0A 40 0A"));
}

TEST(ioPacketFile, HeaderValidity)
{
    // The third line of each text holds the byte order, the method and the format flag, and the
    // fourth holds the widths. A method of 7 still leaves the header valid but reads back as -1,
    // so refusing an unknown method is left to whoever uses the header.
    const struct {
        const char* text;
        bool valid;
        int method;
    } cases[] = {
        {"^@\n1\n1 1 1\n1 2 4 8 4 8 4\n@\n", true, 1},
        {"^@\n1\n1 3 1\n1 2 4 8 4 8 8\n@\n", true, 3},   // the seventh width is not checked
        {"^@\n1\n1 1 0\n1 2 4 8 4 8 4\n@\n", false, 1},  // binary needs the format flag
        {"^@\n1\n1 3 1\n1 2 4 4 4 8 4\n@\n", false, 3},  // and the widths
        {"^@\n1\n1 0 0\n9 9 9 9 9 9 9\n@\n", true, 0},   // ASCII checks neither
        {"^@\n1\n1 7 1\n1 2 4 8 4 8 4\n@\n", true, -1},
        {"^#\n1\n1 1 1\n1 2 4 8 4 8 4\n@\n", false, 1},
        {"^@\n1\n1 1 1\n1 2 4 8 4 8 4\n", false, 1},  // the input ends before '@'
    };
    for (const auto& c : cases) {
        StringStream source(c.text);
        ioBufferedStreamInput in;
        in.openIOStream(&source);
        ioHeader header;
        EXPECT_EQ(header.readHeader(in), c.valid) << c.text;
        // The method column is compared for valid headers only; in the rows that fail, its value
        // has no effect.
        if (c.valid) {
            EXPECT_EQ(int(header.writeMethod), c.method) << c.text;
        }
    }
}

// The read side gives no context in three cases: a well-formed header with an unknown method, text
// that is no header at all, and empty input. The write side likewise returns null for method 7, so
// callers must check the pointer before using it.
TEST(ioPacketFile, NoContextForAnInvalidHeaderOrAnUnknownMethod)
{
    ReadRegistry registry;
    EXPECT_FALSE(readFile("^@\n1\n1 7 1\n1 2 4 8 4 8 4\n@\n" + registryText({}) + endPacket(), registry).haveContext);
    EXPECT_FALSE(readFile("not a packet file", registry).haveContext);
    EXPECT_FALSE(readFile("", registry).haveContext);

    StringStream sink;
    ioBufferedStreamOutput out;
    out.openIOStream(&sink);
    EXPECT_EQ(ioWriteContextAlloc(out, ioWriteMethod(7), &registry), nullptr);
}

TEST(ioPacketFile, PacketsReachTheirTypesAndUnregisteredOnesAreSkipped)
{
    // The names get ids in list order after the two built-ins, so "known" is 2 and "unknown" is 3.
    // The "unknown" packet goes first, so the reader has to get past it before it reaches anything
    // it can read. The value startPacket returns is the running number of packets of that type, 1
    // and then 2.
    Written file = writeFile({"known", "unknown"}, [](ioWriteContext& w) {
        w.startPacket("unknown", nullptr);
        w.writeInt(1);
        w.endPacket();
        EXPECT_EQ(w.startPacket("known", nullptr), 1);
        w.writeInt(2);
        w.writeInt(3);
        w.endPacket();
        EXPECT_EQ(w.startPacket("known", nullptr), 2);
        w.writeInt(4);
        w.endPacket();
    });
    ASSERT_EQ(file.status, ioContextOk);

    std::vector<int> seen;
    ReadRegistry registry;
    // Reads only the first value of each packet: the next packet still
    // starts at its own beginning.
    registry.add("known", [&](ioReadContext& r) { seen.push_back(r.readInt()); });
    Read read = readFile(file.bytes, registry);
    EXPECT_EQ(read.status, ioContextOk);
    EXPECT_EQ(seen, (std::vector<int>{2, 4}));
    EXPECT_EQ(registry.lookup("known")->getCount(), 2);
    // A skipped packet still counts for its type, which the registry made itself from the name in
    // the file.
    EXPECT_EQ(registry.lookup("unknown")->getCount(), 1);
}

TEST(ioPacketFile, ClientIsToldAroundEveryPacket)
{
    Written file = writeFile({"known"}, [](ioWriteContext& w) {
        w.startPacket("known", nullptr);
        w.endPacket();
    });
    struct Client : ioClientReadContext {
        using ioClientReadContext::ioClientReadContext;
        void prePacketRead() override { log += "<"; }
        void postPacketRead() override { log += ">"; }
        std::string log;
    };
    ReadRegistry registry;
    // The type's function is registered before the client exists, because the client needs the
    // context and the context needs the registry. The lambda captures this pointer by reference,
    // so it must be set before readFile runs.
    std::string* log = nullptr;
    registry.add("known", [&](ioReadContext&) { *log += "read"; });
    StringStream source(file.bytes);
    ioBufferedStreamInput in;
    in.openIOStream(&source);
    std::unique_ptr<ioReadContext> context(ioReadContextAlloc(in, &registry));
    Client client(*context);
    log = &client.log;
    context->readFile(client);
    EXPECT_EQ(context->getStatus(), ioContextOk);
    // The log holds a single pair of marks, so the end packet does not trigger the two callbacks.
    EXPECT_EQ(client.log, "<read>");
}

// A packet reaches the file when it ends, not when it starts. The inner one ends first and so is
// read first, while the outer one keeps its values 1 and 3 together, as if nothing had come
// between them.
TEST(ioPacketFile, NestedPacketIsWrittenBeforeTheOneAroundIt)
{
    Written file = writeFile({"outer", "inner"}, [](ioWriteContext& w) {
        w.startPacket("outer", nullptr);
        w.writeInt(1);
        w.startPacket("inner", nullptr);
        w.writeInt(2);
        w.endPacket();
        w.writeInt(3);
        w.endPacket();
    });
    ASSERT_EQ(file.status, ioContextOk);
    std::string order;
    ReadRegistry registry;
    registry.add("outer", [&](ioReadContext& r) {
        order += "outer" + std::to_string(r.readInt());
        order += std::to_string(r.readInt());
    });
    registry.add("inner", [&](ioReadContext& r) { order += "inner" + std::to_string(r.readInt()); });
    EXPECT_EQ(readFile(file.bytes, registry).status, ioContextOk);
    EXPECT_EQ(order, "inner2outer13");
}

TEST(ioPacketFile, InvalidPacketIsNotWritten)
{
    Written file = writeFile({"t"}, [](ioWriteContext& w) {
        w.startPacket("t", nullptr);
        w.writeInt(1);
        // Drops the packet without making the file fail: neither its 12 leading bytes nor the
        // integer appears in the output, and the status stays Ok.
        w.invalidPacket();
        w.endPacket();
    });
    EXPECT_EQ(file.status, ioContextOk);
    EXPECT_EQ(file.bytes.size(), 84u + 7u);  // the registry line "   2 t" only
}

// Unlike a failure during the body, a packet left open is found only by endFile, which reports the
// error and still writes the closing 12 bytes.
TEST(ioPacketFile, EndFileWithAPacketOpenFailsButStillEndsTheFile)
{
    Written file = writeFile({"t"}, [](ioWriteContext& w) {
        w.startPacket("t", nullptr);
        w.writeInt(1);
    });
    EXPECT_EQ(file.status, ioContextError);
    EXPECT_EQ(file.bytes.substr(file.bytes.size() - 12), endPacket());
}

TEST(ioPacketFile, UnregisteredTypeWrittenFailsAndItsPacketIsDropped)
{
    Written file = writeFile({}, [](ioWriteContext& w) {
        // Returns 0 where a registered type would give a count from 1 up. The calls after it can
        // still be made, but they add nothing to the file.
        EXPECT_EQ(w.startPacket("nobody", nullptr), 0);
        w.writeInt(1);
        w.endPacket();
    });
    EXPECT_EQ(file.status, ioContextError);
    // A failed file gets no end packet.
    EXPECT_EQ(file.bytes.size(), 72u);
}

// A context can be allocated with a null registry; the error appears only once startFile needs it.
TEST(ioPacketFile, StartFileWithoutRegistryFails)
{
    StringStream sink;
    ioBufferedStreamOutput out;
    out.openIOStream(&sink);
    std::unique_ptr<ioWriteContext> context(ioWriteContextAlloc(out, ioWriteBinary, nullptr));
    context->startFile();
    EXPECT_EQ(context->getStatus(), ioContextError);
}

// Also with a packet left open at the end: the full device is what the
// caller is told.
TEST(ioPacketFile, WritingToAFullDeviceGivesNoSpace)
{
    // An open packet alone would end in ioContextError, as the test above shows. The second round
    // checks that this does not replace the no-space status.
    for (const bool leaveOpen : {false, true}) {
        ioSimplePacketRegistry registry(false);
        registry.registrationSignal().addCallback(new NameRegistration({"t"}));
        ioBufferedStreamOutput out;
        out.openFile(vxString::IString("/dev/full", vxString::UTF8));
        if (out.getStatus() != ioBufferedStream::streamOk)
            GTEST_SKIP() << "/dev/full is not available";
        std::unique_ptr<ioWriteContext> context(ioWriteContextAlloc(out, ioWriteBinary, &registry));
        context->startFile();
        // More than the descriptor buffer holds, so bytes reach the device
        // before the file ends.
        const std::vector<unsigned char> bulk(300000, 7);
        context->startPacket("t", nullptr);
        context->writeUCharArray(bulk.data(), int(bulk.size()));
        context->endPacket();
        if (leaveOpen)
            context->startPacket("t", nullptr);
        context->endFile();
        EXPECT_EQ(context->getStatus(), ioContextNoSpace) << "packet left open: " << leaveOpen;
        out.close();
    }
}

TEST(ioPacketFile, ReadFailures)
{
    const std::string head = binaryHeader() + registryText({"t"});
    // Each row has a good header, so the fault lies in the registry or the packets. The row cut
    // inside a packet keeps 14 of 16 bytes: the 12 leading ones and two of the four payload bytes.
    // With "t" as id 2, the known ids are 0 to 2, so 9 and -1 are both out of range.
    const struct {
        const char* what;
        std::string bytes;
        ioContextStatus status;
    } cases[] = {
        {"cut off before the end packet", head + packet(2, 0, "abcd"), ioContextBadInput},
        {"cut off inside a packet", head + packet(2, 0, "abcd").substr(0, 14), ioContextBadInput},
        {"type id beyond the registry", head + packet(9, 0, "") + endPacket(), ioContextBadInput},
        {"negative type id", head + packet(-1, 0, "") + endPacket(), ioContextBadInput},
        {"negative length", head + Bytes().i32(2).i32(0).i32(-5).text + endPacket(), ioContextBadInput},
        {"empty registry knows no end packet", binaryHeader() + "@\n" + endPacket(), ioContextBadInput},
        {"bad registry", binaryHeader() + "   5 t\n@\n" + endPacket(), ioContextBadInput},
        // The length claims 2 GiB; the bytes run out first, and nothing of
        // that size is allocated.
        {"made-up packet length", head + Bytes().i32(2).i32(0).i32(0x7fffffff).text + "xyz", ioContextBadInput},
    };
    for (const auto& c : cases) {
        ReadRegistry registry;
        registry.add("t");
        Read read = readFile(c.bytes, registry);
        // A context must exist even for these inputs, since only the header decides that; the
        // failure has to come from readFile.
        ASSERT_TRUE(read.haveContext) << c.what;
        EXPECT_EQ(read.status, c.status) << c.what;
    }
}

// A packet of a registered type whose flags are 6 is passed over by its length. Its function does
// not run, and the end packet behind it is still found.
TEST(ioPacketFile, OtherFlagsValuesAreSkippedUnread)
{
    int reads = 0;
    ReadRegistry registry;
    registry.add("t", [&](ioReadContext&) { ++reads; });
    Read read = readFile(binaryHeader() + registryText({"t"}) + packet(2, 6, "junk") + endPacket(), registry);
    EXPECT_EQ(read.status, ioContextOk);
    EXPECT_EQ(reads, 0);
}

TEST(ioPacketFile, ChecksumFailureBelowGivesItsOwnStatus)
{
    const std::vector<unsigned char> bulk(10000, 7);
    Written file = writeFile({"t"}, [&](ioWriteContext& w) {
        w.startPacket("t", nullptr);
        w.writeUCharArray(bulk.data(), int(bulk.size()));
        w.endPacket();
    });
    std::string framed = encode(file.bytes, checksum);
    // Flipping one bit leaves the length unchanged, so the data does not run short.
    framed[framed.size() - 100] ^= 0x01;  // in the last block, past the header

    StringStream source(framed);
    ioBufferedStreamInput in;
    in.openIOStream(&source);
    // Must be set before the context is allocated, because the allocation already reads the header
    // through this stream.
    in.checksum(true);
    ReadRegistry registry;
    registry.add("t");
    std::unique_ptr<ioReadContext> context(ioReadContextAlloc(in, &registry));
    ASSERT_NE(context, nullptr);
    ioClientReadContext client(*context);
    context->readFile(client);
    EXPECT_EQ(context->getStatus(), ioContextChecksumMismatch);
}
