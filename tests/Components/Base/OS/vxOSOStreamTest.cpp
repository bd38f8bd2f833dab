/*
 * Checks a text stream that gathers what is appended in a 4096-byte buffer and hands it to a
 * target stream. Bytes wait there until one more arrives than fits, until flush, or until the
 * destructor runs. Most tests use a recording target that logs the size of each write call, which
 * shows when the buffer goes out and how partial writes and errors are handled. The last two write
 * to a real memory stream instead.
 */
#include "Components/Base/OS/vxOSOStream.h"
#include "Components/Base/OS/vxOSMemoryIOStream.h"
#include "Components/Base/String/vxStringCString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records every write; can be told to fail, or to take only part of each.
class RecordingStream : public vxOS::IOStream {
public:
    // Holds the sizes offered, not the sizes taken, and includes calls that fail.
    std::vector<unsigned long> writes;
    std::string bytes;
    // A negative value never reaches 0, so the target never fails. With 1, the first write
    // succeeds and lowers it to 0, and every later write fails.
    int failAfter = -1;  // writes that succeed before the target fails
    unsigned long takeAtMost = ~0ul;

    vxUtil::Error read(void*, unsigned long, unsigned long*) override { return vxUtil::Error(1, "EOF"); }
    vxUtil::Error write(const void* data, unsigned long count, unsigned long* put) override
    {
        writes.push_back(count);
        if (failAfter == 0)
            return vxUtil::Error(4, "disk full");
        if (failAfter > 0)
            --failAfter;
        // The default limit is the largest unsigned long, so the whole count is taken unless a
        // test lowers it.
        const unsigned long taken = std::min(count, takeAtMost);
        bytes.append(static_cast<const char*>(data), taken);
        *put = taken;
        return vxUtil::Error();
    }
};

TEST(OStream, WritesWholeBuffersAndKeepsTheRest)
{
    RecordingStream target;
    vxOS::OStream stream(target);
    std::string text(5000, 'q');
    stream << vxString::CString(text.data(), 5000);
    // Byte 4097 pushes out the full buffer, and 5000 - 4096 = 904 bytes stay behind.
    EXPECT_EQ(target.writes, (std::vector<unsigned long>{4096}));
    stream.flush();
    EXPECT_EQ(target.writes, (std::vector<unsigned long>{4096, 904}));
    EXPECT_EQ(target.bytes, text);
    stream.flush();  // nothing buffered: no call
    EXPECT_EQ(target.writes.size(), 2u);
}

TEST(OStream, ExactlyFullBufferWaitsForTheNextByte)
{
    RecordingStream target;
    vxOS::OStream stream(target);
    stream << vxString::CString(std::string(4096, 'x').c_str());
    EXPECT_TRUE(target.writes.empty());
    stream << 'y';
    EXPECT_EQ(target.writes, (std::vector<unsigned long>{4096}));
}

TEST(OStream, LongAppendsGoOutInBufferSizedPieces)
{
    RecordingStream target;
    {
        vxOS::OStream stream(target);
        stream << 'a';
        stream << vxString::CString(std::string(10000, 'b').c_str());
    }  // the destructor flushes
    // 1 + 10000 bytes are two full buffers of 4096 and a rest of 1809.
    EXPECT_EQ(target.writes, (std::vector<unsigned long>{4096, 4096, 1809}));
    EXPECT_EQ(target.bytes, "a" + std::string(10000, 'b'));
}

TEST(OStream, FormatGrowsItsBufferForLongText)
{
    RecordingStream target;
    vxOS::OStream stream(target);
    std::string long1(5000, 'L');
    std::string long2(20000, 'M');
    stream.format("[%d:%s]", 7, long1.c_str());
    stream.format("%s%c", long2.c_str(), '!');
    stream.format("%s", "");
    stream.flush();
    EXPECT_EQ(target.bytes, "[7:" + long1 + "]" + long2 + "!");
}

TEST(OStream, UnrenderableFormatAppendsNothing)
{
    RecordingStream target;
    vxOS::OStream stream(target);
    // A wide character the C locale cannot convert.
    stream.format("a%lsb", L"\x263A");
    stream << 'c';
    stream.flush();
    // Even the "a" before the failed conversion must be missing, while the stream still accepts
    // what follows.
    EXPECT_EQ(target.bytes, "c");
}

TEST(OStream, PartialWritesAreRetriedUntilDone)
{
    RecordingStream target;
    target.takeAtMost = 1000;
    vxOS::OStream stream(target);
    stream << vxString::CString(std::string(4097, 'p').c_str());
    // Each retry offers what is left of the full buffer, 1000 bytes less every time. Byte 4097 is
    // still buffered, so no write of 1 shows up.
    EXPECT_EQ(target.writes, (std::vector<unsigned long>{4096, 3096, 2096, 1096, 96}));
    EXPECT_EQ(stream.error().code(), 0);
}

TEST(OStream, FirstFailureIsKeptAndTheTargetLeftAlone)
{
    RecordingStream target;
    target.failAfter = 1;
    vxOS::OStream stream(target);
    stream << vxString::CString(std::string(9000, 'f').c_str());
    // The first 4096 bytes are taken and the second piece is refused. From then on neither flush
    // nor new text may reach the target, so the count stays at 2.
    EXPECT_EQ(target.writes.size(), 2u);
    stream.flush();
    stream << vxString::CString(std::string(5000, 'g').c_str());
    stream.flush();
    EXPECT_EQ(target.writes.size(), 2u);
    EXPECT_EQ(stream.error().code(), 4);
    EXPECT_STREQ(stream.error().message(), "disk full");
    EXPECT_EQ(target.bytes, std::string(4096, 'f'));
}

TEST(OStream, TargetTakingNothingIsAFailure)
{
    RecordingStream target;
    target.takeAtMost = 0;
    vxOS::OStream stream(target);
    stream << 'z';
    stream.flush();
    // Retrying a target that reports success but takes 0 bytes would never end, so one such call
    // must already set an error.
    EXPECT_EQ(target.writes.size(), 1u);
    EXPECT_NE(stream.error().code(), 0);
}

TEST(OStream, WritesIntoAMemoryStream)
{
    vxOS::MemoryIOStream memory(4096, nullptr);
    memory.openForWrite();
    {
        // The inner scope makes the destructor flush while the memory stream is still open for
        // writing. After close, the write would be refused.
        vxOS::OStream stream(memory);
        stream.format("{\"n\": %d}", 42);
    }
    memory.close();
    ASSERT_EQ(memory.getBlocks().size(), 1);
    const auto& block = memory.getBlocks().front();
    EXPECT_EQ(std::string(block->getData(), block->getSize()), "{\"n\": 42}");
}

TEST(OStream, ClosedTargetReportsItsError)
{
    vxOS::MemoryIOStream memory(16, nullptr);
    vxOS::OStream stream(memory);
    // The byte only enters the buffer here; the target's error comes up at the flush.
    stream << 'x';
    stream.flush();
    EXPECT_EQ(stream.error().code(), 1);
    EXPECT_STREQ(stream.error().message(), "Stream not open for write");
}

}  // namespace
