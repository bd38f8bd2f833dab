/*
 * Drives the buffered input and output streams over in-memory streams, real files and a full
 * device, and checks both the bytes and the status left behind. Writes collect in a buffer and go
 * down in blocks, so many tests look at the sink before and after a flush or close. Small stub
 * streams stand in for sinks that refuse and sources that misreport. The file tests write through
 * one stream, close it so the buffer reaches the disk, and then read back through another.
 */
#include "Components/Base/PacketFile/ioBufferFD.h"
#include "Components/Base/PacketFile/ioBufferIOStream.h"
#include "Components/Base/PacketFile/ioBufferedStreamInput.h"
#include "Components/Base/PacketFile/ioBufferedStreamOutput.h"
#include "Components/Base/String/vxStringIString.h"
#include "Components/Base/vxBaseTestSupport.h"
#include "ioTestStringStream.h"

#include <gtest/gtest.h>

#include <unistd.h>

using ioTest::StringStream;
using S = ioBufferedStream;

namespace {

vxString::IString path(const std::string& text)
{
    return vxString::IString(text.c_str(), vxString::UTF8);
}

// The tests pass bare names such as "sum" to openFile and to readText or writeText, so both must
// resolve to the same directory.
class ioBufferedStreamFiles : public vxTest::ScratchDirectory {};

TEST(ioBuffer, WritingExactlyTheCapacityHoldsTheBytesUntilTheNextWrite)
{
    StringStream sink;
    ioBufferIOStream buffer(false);
    buffer.open(&sink);
    std::string block(ioBufferIOStream::kCapacity, 'x');
    buffer.writeData(block.data(), (int)block.size());
    // A buffer that is exactly full is not sent down yet; only the next byte, which finds no room,
    // pushes the block out.
    EXPECT_EQ(sink.bytes.size(), 0u);
    buffer.writeData("y", 1);
    EXPECT_EQ(sink.bytes, block);
    buffer.flush();
    EXPECT_EQ(sink.bytes, block + "y");
}

TEST(ioBuffer, BytesGoDownInBlocksOfTheCapacity)
{
    struct CountingSink : StringStream {
        std::vector<unsigned long> sizes;
        vxUtil::Error write(const void* data, unsigned long count, unsigned long* put) override
        {
            sizes.push_back(count);
            return StringStream::write(data, count, put);
        }
    } sink;
    ioBufferedStreamOutput out;
    out.openIOStream(&sink);
    std::string data(10000, 'q');
    out.writeData(data.data(), 3000);
    out.writeData(data.data(), 7000);
    out.close();
    // The first 3000 bytes only sit in the buffer. The second write adds 1096 to complete one
    // block of 4096, sends another 4096, and leaves 7000 - 1096 - 4096 = 1808 for close.
    EXPECT_EQ(sink.sizes, (std::vector<unsigned long>{4096, 4096, 1808}));
    EXPECT_EQ(out.getStatus(), S::streamOk);
}

TEST(ioBufferedStreamInput, ReadIntSkipsBlanksButNotCarriageReturns)
{
    struct Case {
        const char* text;
        std::vector<int> values;
    };
    // A carriage return is no blank, so "\r5" gives 0 for the character that is no number and then
    // 5. A lone "-" also gives 0. In the last case 39 of the 42 digits are taken at once and come
    // out as -1, and the remaining "012" reads as 12.
    const Case cases[] = {
        {"  -12\n7", {-12, 7}},
        {"\r5", {0, 5}},
        {"\t42 x", {42, 0}},
        {"-", {0}},
        {"123456789012345678901234567890123456789012", {-1, 12}},  // 39 characters, then the rest
    };
    for (const Case& c : cases) {
        StringStream source(c.text);
        ioBufferedStreamInput in;
        in.openIOStream(&source);
        for (int expected : c.values)
            EXPECT_EQ(in.readInt(), expected) << c.text;
    }
}

TEST(ioBufferedStreamInput, ReadIntAtTheEndGivesZeroAndEndOfInput)
{
    StringStream source(" 9");
    ioBufferedStreamInput in;
    in.openIOStream(&source);
    EXPECT_EQ(in.readInt(), 9);
    // The status is set although 9 was read properly, because the number's end is found only by
    // looking past its last digit.
    EXPECT_EQ(in.getStatus(), S::streamEndOfInput);
    EXPECT_EQ(in.readInt(), 0);
}

TEST(ioBufferedStreamInput, ReadLineKeepsTheLineFeedAndStopsAtTheSize)
{
    StringStream source("ab\ncdefgh");
    ioBufferedStreamInput in;
    in.openIOStream(&source);
    char line[5] = "zzzz";
    // A size of 1 has room for the terminator alone, so no input is consumed and the next call
    // still gets the whole first line.
    in.readLine(line, 1);
    EXPECT_STREQ(line, "");
    in.readLine(line, 5);
    EXPECT_STREQ(line, "ab\n");
    // The size counts the terminator: 5 leaves room for four characters, and "gh" waits for the
    // next call.
    in.readLine(line, 5);
    EXPECT_STREQ(line, "cdef");
    in.readLine(line, 5);
    EXPECT_STREQ(line, "gh");
    EXPECT_EQ(in.getStatus(), S::streamEndOfInput);
    in.readLine(line, 5);
    EXPECT_STREQ(line, "");
}

TEST(ioBufferedStreamInput, ReadingPastTheEndDeliversTheRemainder)
{
    StringStream source("abcdef");
    ioBufferedStreamInput in;
    in.openIOStream(&source);
    EXPECT_EQ(in.readChar(), 'a');
    char out[10];
    // One of the six bytes has gone to readChar, so a request for 10 returns the 5 that remain,
    // and the count, not the status, says how many are valid.
    EXPECT_EQ(in.readData(out, 10), 5);
    EXPECT_EQ(std::string(out, 5), "bcdef");
    EXPECT_EQ(in.getStatus(), S::streamEndOfInput);
    EXPECT_EQ(in.readChar(), 0);
}

TEST(ioBufferedStreamInput, ASourceThatMisbehavesEndsTheInput)
{
    // Claims more bytes than asked, then delivers nothing without an error.
    struct Liar : vxOS::IOStream {
        int calls = 0;
        vxUtil::Error read(void* buffer, unsigned long count, unsigned long* got) override
        {
            // Only count bytes are really filled, so believing the reported count * 100 would mean
            // using memory that was never written.
            std::memset(buffer, 'L', count);
            *got = calls++ == 0 ? count * 100 : 0;
            return vxUtil::Error();
        }
        vxUtil::Error write(const void*, unsigned long, unsigned long*) override { return vxUtil::Error(); }
    };
    // A small read goes through the buffer, which takes no more than its
    // capacity; a read of a buffer's worth or more goes straight to the
    // caller's area, which takes no more than asked.
    constexpr int kLarge = 10000;
    static_assert(kLarge > ioBufferIOStream::kCapacity);
    for (const int first : {100, kLarge}) {
        SCOPED_TRACE(first);
        Liar source;
        ioBufferedStreamInput in;
        in.openIOStream(&source);
        std::vector<char> out(kLarge);
        // A first read of 100 makes the buffer fetch its capacity of 4096, which leaves 3996 for
        // the second read. A first read of 10000 bypasses the buffer and leaves 0. Either way the
        // second read ends at the empty answer.
        const int buffered = first < ioBufferIOStream::kCapacity ? ioBufferIOStream::kCapacity : first;
        EXPECT_EQ(in.readData(out.data(), first), first);
        EXPECT_EQ(in.readData(out.data(), kLarge), buffered - first);
        EXPECT_EQ(in.getStatus(), S::streamEndOfInput);
    }
}

TEST(ioBufferedStreamOutput, PrintfCutsTextAt1023Characters)
{
    StringStream sink;
    ioBufferedStreamOutput out;
    out.openIOStream(&sink);
    std::string longText(2000, 'p');
    // The "7:" uses two of the 1023 characters, leaving 1021 for the text. The limit applies to
    // each call, so the next printf comes out whole.
    out.printf("%d:%s", 7, longText.c_str());
    out.printf("%4d %s\n", 3, "packetFile_EOF");
    out.close();
    EXPECT_EQ(sink.bytes, "7:" + std::string(1021, 'p') + "   3 packetFile_EOF\n");
}

TEST(ioBufferedStreamOutput, WriteCharStringAndDataKeepTheirOrder)
{
    StringStream sink;
    ioBufferedStreamOutput out;
    out.openIOStream(&sink);
    std::string expected;
    // The cast wraps, so each byte value including zero is written. At three bytes a round this
    // makes 15000 bytes, enough to cross the buffer's end several times and show that the three
    // kinds of write share one order.
    for (int i = 0; i < 5000; ++i) {
        out.writeChar((char)i);
        out.writeString("ab");
        expected += (char)i;
        expected += "ab";
    }
    out.flush();
    EXPECT_EQ(sink.bytes, expected);
}

TEST(ioBufferedStreamOutput, AFailingSinkGivesAnIOError)
{
    struct Refuses : StringStream {
        vxUtil::Error write(const void*, unsigned long, unsigned long*) override { return vxUtil::Error(4, "no"); }
    } sink;
    ioBufferedStreamOutput out;
    out.openIOStream(&sink);
    // The count must exceed the buffer's capacity: there is no flush here, so a shorter run would
    // never reach the sink and the status would stay ok.
    for (int i = 0; i < 5000; ++i)
        out.writeChar('c');
    EXPECT_EQ(out.getStatus(), S::streamIOError);
}

TEST(ioBufferedStream, UseWithoutAChainReportsAnErrorInsteadOfCrashing)
{
    ioBufferedStreamInput in;
    char c[4];
    EXPECT_EQ(in.readData(c, 4), 0);
    EXPECT_EQ(in.readChar(), 0);
    EXPECT_EQ(in.getStatus(), S::streamIOError);
    // With no chain there is nothing to put a filter on or to close, and both calls must still
    // return normally.
    in.compress(true);
    in.close();

    ioBufferedStreamOutput out;
    out.writeChar('x');
    out.writeData("abc", 3);
    out.flush();
    EXPECT_EQ(out.getStatus(), S::streamIOError);
}

TEST_F(ioBufferedStreamFiles, FilesRoundTripAcrossManyRefills)
{
    std::string name = "big";
    // Three full buffers and 17 bytes more make the reader refill several times and finish on a
    // partly filled buffer.
    std::string data = ioTest::packetLikeBytes(3 * ioBufferFD::kCapacity + 17);
    ioBufferedStreamOutput out;
    out.openFile(path(name));
    ASSERT_EQ(out.getStatus(), S::streamOk);
    out.writeData(data.data(), (int)data.size());
    out.close();
    EXPECT_EQ(out.getStatus(), S::streamOk);
    EXPECT_EQ(readText(name), data);

    ioBufferedStreamInput in;
    in.openFile(path(name));
    // The extra byte makes the read ask for more than the file holds, which is what brings up the
    // end of input status checked below.
    std::string back(data.size() + 1, '\0');
    EXPECT_EQ(in.readData(back.data(), (int)back.size()), (int)data.size());
    back.resize(data.size());
    EXPECT_EQ(back, data);
    EXPECT_EQ(in.getStatus(), S::streamEndOfInput);
    in.close();
}

// The file buffer holds most checksum blocks whole, which are checked where
// they lie; one is split by the buffer's end. Reads below and above the
// filter's block size take both ways through it.
TEST_F(ioBufferedStreamFiles, AChecksummedFileReadsBackWholeAndItsDamageIsCaught)
{
    const std::string data = ioTest::packetLikeBytes(ioBufferFD::kCapacity + 30000);
    ioBufferedStreamOutput out;
    out.openFile(path("sum"));
    out.checksum(true);
    out.writeData(data.data(), (int)data.size());
    out.close();
    const std::string file = readText("sum");

    const auto readBack = [&](const std::string& bytes) {
        writeText("copy", bytes);
        ioBufferedStreamInput in;
        in.openFile(path("copy"));
        in.checksum(true);
        ioTest::Decoded back{{}, S::streamOk};
        std::vector<char> chunk(9000);
        // The size alternates between 1000 and 9000, one below and one above the 4096-byte block,
        // and 9000 is also the length of chunk. The loop runs until the status changes, so the
        // bytes of the last, short read are kept as well.
        for (int size = 1000; in.getStatus() == S::streamOk; size = 10000 - size)
            back.data.append(chunk.data(), in.readData(chunk.data(), size));
        back.status = in.getStatus();
        in.close();
        return back;
    };
    const ioTest::Decoded whole = readBack(file);
    EXPECT_TRUE(whole.data == data);
    EXPECT_EQ(whole.status, S::streamEndOfInput);

    std::string damaged = file;
    // Each block is a 10-byte head and 4096 bytes of data. Two blocks take 8212 bytes, the third
    // head ends at 8222, and the flipped bit lies at 8272, which is 50 bytes into the third
    // block's data.
    damaged[2 * (10 + 4096) + 10 + 50] ^= 0x01;  // in the third block, which is filled where it lies
    const ioTest::Decoded back = readBack(damaged);
    EXPECT_EQ(back.status, S::streamChecksumMismatch);
    // The two sound blocks, 8192 bytes, are delivered, and nothing of the damaged one is.
    EXPECT_EQ(back.data.size(), 2u * 4096);
    EXPECT_TRUE(back.data == data.substr(0, 2 * 4096));
}

TEST_F(ioBufferedStreamFiles, WritingAShorterFileOverALongerOneLeavesOnlyTheNewBytes)
{
    std::string name = "over";
    // The second text is shorter, so a file that was not cut to nothing on opening would keep the
    // tail of the first.
    for (const char* text : {"a much longer first text", "short"}) {
        ioBufferedStreamOutput out;
        out.openFile(path(name));
        out.writeString(text);
        out.close();
    }
    EXPECT_EQ(readText(name), "short");
}

TEST_F(ioBufferedStreamFiles, AStreamCanBeOpenedAgainAfterClose)
{
    ioBufferedStreamOutput out;
    out.openFile(path("one"));
    out.writeString("1");
    out.close();
    out.openFile(path("two"));
    out.writeString("2");
    out.close();
    EXPECT_EQ(readText("one"), "1");
    EXPECT_EQ(readText("two"), "2");
}

TEST_F(ioBufferedStreamFiles, OpeningAMissingFileLeavesStatusOneAndNoChain)
{
    ioBufferedStreamInput in;
    in.openFile(path("missing"));
    EXPECT_EQ(in.getStatus(), S::streamOpenFailed);
    EXPECT_EQ(in.getTop(), nullptr);
    in.close();
    // Closing a stream that never opened must not wipe out the reason for the failure.
    EXPECT_EQ(in.getStatus(), S::streamOpenFailed);

    ioBufferedStreamOutput out;
    out.openFile(path("no/such/dir/file"));
    EXPECT_EQ(out.getStatus(), S::streamOpenFailed);
    EXPECT_EQ(out.getTop(), nullptr);
}

TEST(ioBufferFD, AFullDeviceGivesNoSpaceLeft)
{
    if (access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "/dev/full is not available";
    ioBufferedStreamOutput out;
    out.openFile(path("/dev/full"));
    ASSERT_EQ(out.getStatus(), S::streamOk);
    // The four bytes stay in the buffer, so the device refuses them only when close sends them
    // down. A caller must therefore check the status after close, not just after writing.
    out.writeString("lost");
    out.close();
    EXPECT_EQ(out.getStatus(), S::streamNoSpace);
}

TEST_F(ioBufferedStreamFiles, DescriptorSeekAndTell)
{
    std::string name = "seek";
    writeText(name, "0123456789");
    ioBufferFD fd(true);
    fd.open(path(name));
    ASSERT_TRUE(fd.good());
    EXPECT_TRUE(fd.seek(4));
    EXPECT_EQ(fd.tell(), 4);
    char c[2];
    EXPECT_EQ(fd.readData(c, 2), 2);
    EXPECT_EQ(std::string(c, 2), "45");
    // A position of -1 means the end of the file, which is offset 10 for these ten digits.
    EXPECT_TRUE(fd.seek(-1));
    EXPECT_EQ(fd.tell(), 10);
    fd.close();
    // Once closed, the descriptor refuses a seek with false and a read with -1, and the read
    // leaves an I/O error as the status.
    EXPECT_FALSE(fd.seek(0));
    EXPECT_EQ(fd.read(c, 1), -1);
    EXPECT_EQ(fd.getStatus(), ioBuffer::bufferIOError);
}

TEST_F(ioBufferedStreamFiles, BytesLeftBoundWhatAStreamMayStillDeliver)
{
    const std::string data = ioTest::packetLikeBytes(2 * ioBufferFD::kCapacity + 5000);
    const int size = int(data.size());
    // Plain, framed and compressed copies of the same bytes.
    for (const char* name : {"plain", "framed", "compressed"}) {
        ioBufferedStreamOutput out;
        out.openFile(path(name));
        // The names are char pointers, so one side is made a std::string to compare text instead
        // of addresses.
        if (name != std::string("plain"))
            out.checksum(true);
        if (name == std::string("compressed"))
            out.compress(true);
        out.writeData(data.data(), size);
        out.close();
    }
    std::string back(size, '\0');
    // The reads of each case add up to size, so the last look is taken with no data left to come.
    struct Case {
        const char* name;
        std::vector<int> reads;  // bytes read before each look
    } cases[] = {{"plain", {0, 1000, 300000, size - 301000}}, {"framed", {0, 1000, 300000, size - 301000}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int64_t fileSize = int64_t(readText(c.name).size());
        ioBufferedStreamInput in;
        in.openFile(path(c.name));
        if (c.name != std::string("plain"))
            in.checksum(true);
        int consumed = 0;
        for (int read : c.reads) {
            ASSERT_EQ(in.readData(back.data(), read), read);
            consumed += read;
            // Never less than the bytes still to come, never more than the file holds.
            const int64_t left = in.bytesLeft();
            EXPECT_GE(left, size - consumed);
            EXPECT_LE(left, fileSize - consumed);
            // Without framing the answer is exact. Block heads still ahead may be counted for the
            // framed file, so only the two bounds hold there.
            if (c.name == std::string("plain")) {
                EXPECT_EQ(left, size - consumed);
            }
        }
        in.close();
    }

    // A memory stream tells as a file does.
    vxTest::MemoryInput memory(data);
    ioBufferedStreamInput fromMemory;
    fromMemory.openIOStream(&memory);
    EXPECT_EQ(fromMemory.bytesLeft(), size);
    ASSERT_EQ(fromMemory.readData(back.data(), 5000), 5000);
    EXPECT_EQ(fromMemory.bytesLeft(), size - 5000);

    // Decompressing, a stream that does not know its end and no chain cannot tell.
    ioBufferedStreamInput compressed;
    compressed.openFile(path("compressed"));
    compressed.checksum(true);
    compressed.compress(true);
    // The size of the file says nothing about how far its compressed bytes expand, so the answer
    // is -1 even before the first read.
    EXPECT_EQ(compressed.bytesLeft(), -1);
    compressed.close();
    StringStream plain(data);
    ioBufferedStreamInput fromPlain;
    fromPlain.openIOStream(&plain);
    EXPECT_EQ(fromPlain.bytesLeft(), -1);
    EXPECT_EQ(ioBufferedStreamInput().bytesLeft(), -1);
}

}  // namespace
