/*
 * Checks a stream that keeps its bytes in a list of blocks of a fixed size, both through read and
 * write and by looking at the block list itself. The tests fill the list with setBlocks or with
 * writes after openForWrite, then open for reading and compare the result with the source text.
 * The order of calls matters: a transfer works only in the matching open state, and the last
 * written block gets its final size when writing ends. The last test takes its blocks from a
 * moveable allocator, whose count of live chunks shows when they are given back.
 */
#include "Components/Base/OS/vxOSMemoryIOStream.h"
#include "Components/Base/OS/vxOSMappedFileAllocator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using vxOS::MemoryIOStream;

const char kTen[] = "0123456789";

// Sizes come in list order. After writes, the last one is final only once close or openForRead has
// ended the writing.
std::vector<unsigned long> blockSizes(const MemoryIOStream& stream)
{
    std::vector<unsigned long> sizes;
    for (auto it = stream.getBlocks().begin(); it != stream.getBlocks().end(); ++it)
        sizes.push_back((*it)->getSize());
    return sizes;
}

// Loops until read returns a nonzero code. This relies on a short read still reporting success, so
// the tail is appended before EOF ends the loop. The step must be above 0, because a read of 0
// bytes also returns code 1 and the text would stay empty.
std::string readAll(MemoryIOStream& stream, unsigned long step)
{
    std::string text;
    std::vector<char> buffer(step);
    unsigned long got = 0;
    while (stream.read(buffer.data(), step, &got).code() == 0)
        text.append(buffer.data(), got);
    return text;
}

TEST(MemoryIOStream, WritingTrimsTheLastBlockWhenItEnds)
{
    MemoryIOStream stream(4, nullptr);
    stream.openForWrite();
    unsigned long put = 0;
    // Ten bytes need three blocks of 4. Until close trims the last one to 2, getSize answers 4 + 4
    // + 4 = 12.
    EXPECT_EQ(stream.write(kTen, 10, &put).code(), 0);
    EXPECT_EQ(put, 10u);
    EXPECT_EQ(stream.getSize(), 12u);  // the last block counts as full
    stream.close();
    EXPECT_EQ(blockSizes(stream), (std::vector<unsigned long>{4, 4, 2}));
    EXPECT_EQ(stream.getSize(), 10u);
}

TEST(MemoryIOStream, ByteByByteWritesFillBlocksInOrder)
{
    MemoryIOStream stream(3, nullptr);
    stream.openForWrite();
    // Each write must go on in the partly filled block instead of starting a new one, so ten bytes
    // give 3 + 3 + 3 + 1. The count pointer may be null.
    for (int i = 0; i < 10; ++i)
        stream.write(kTen + i, 1, nullptr);
    EXPECT_EQ(stream.write(kTen, 0, nullptr).code(), 0);  // appends no block
    // Opening for read straight after writing, without close, also trims the last block.
    stream.openForRead();
    EXPECT_EQ(blockSizes(stream), (std::vector<unsigned long>{3, 3, 3, 1}));
    EXPECT_EQ(readAll(stream, 4), kTen);
}

TEST(MemoryIOStream, SetBlocksCutsACopyIntoBlocks)
{
    MemoryIOStream stream(4, nullptr);
    stream.setBlocks(kTen, 10);
    EXPECT_EQ(blockSizes(stream), (std::vector<unsigned long>{4, 4, 2}));
    EXPECT_EQ(stream.getSize(), 10u);
    stream.openForRead();
    // Steps of 3 over blocks of 4 make reads cross block edges: the second read takes one byte
    // from the first block and two from the second.
    EXPECT_EQ(readAll(stream, 3), kTen);

    stream.setBlocks(nullptr, 0);
    EXPECT_TRUE(stream.getBlocks().empty());
}

TEST(MemoryIOStream, ShortReadSucceedsThenEOF)
{
    MemoryIOStream stream(4, nullptr);
    stream.setBlocks(kTen, 10);
    stream.openForRead();
    char buffer[8];
    // The odd start value proves that read stores a count of 0 even when it returns EOF.
    unsigned long got = 99;
    EXPECT_EQ(stream.read(buffer, 0, &got).code(), 1);  // nothing asked, nothing copied
    EXPECT_EQ(got, 0u);

    EXPECT_EQ(stream.read(buffer, 8, &got).code(), 0);
    EXPECT_EQ(std::string(buffer, got), "01234567");
    EXPECT_EQ(stream.read(buffer, 8, &got).code(), 0);
    EXPECT_EQ(std::string(buffer, got), "89");
    vxUtil::Error end = stream.read(buffer, 8, &got);
    EXPECT_EQ(end.code(), 1);
    EXPECT_STREQ(end.message(), "EOF");
    EXPECT_EQ(got, 0u);

    stream.openForRead();  // rewinds
    EXPECT_EQ(readAll(stream, 10), kTen);
}

TEST(MemoryIOStream, OperationsInTheWrongStateFail)
{
    enum State { Closed, Reading, Writing };
    for (State state : {Closed, Reading, Writing}) {
        SCOPED_TRACE(state);
        MemoryIOStream stream(4, nullptr);
        stream.setBlocks(kTen, 10);
        if (state == Reading)
            stream.openForRead();
        if (state == Writing)
            stream.openForWrite();

        char buffer[4];
        // Unlike at EOF, a call refused for the wrong state must leave the count untouched, so 77
        // has to survive.
        unsigned long count = 77;
        if (state != Writing) {
            vxUtil::Error error = stream.write(kTen, 4, &count);
            EXPECT_EQ(error.code(), 1);
            EXPECT_STREQ(error.message(), "Stream not open for write");
        }
        if (state != Reading) {
            vxUtil::Error error = stream.read(buffer, 4, &count);
            EXPECT_EQ(error.code(), 1);
            EXPECT_STREQ(error.message(), "Stream is not open for read");
        }
        EXPECT_EQ(count, 77u);
    }
}

TEST(MemoryIOStream, OpenForWriteStartsEmptyButHeldBlocksLiveOn)
{
    MemoryIOStream stream(4, nullptr);
    stream.setBlocks(kTen, 10);
    // The reference keeps this block alive after openForWrite has dropped it from the stream's
    // list.
    vx::Reference<MemoryIOStream::Block> held = stream.getBlocks().front();

    stream.openForWrite();
    EXPECT_EQ(stream.getSize(), 0u);
    EXPECT_EQ(std::string(held->getData(), held->getSize()), "0123");

    stream.write("abcde", 5, nullptr);
    stream.openForRead();
    EXPECT_EQ(readAll(stream, 8), "abcde");
}

TEST(MemoryIOStream, SetBlocksWhileOpenLeavesTheStreamClosed)
{
    MemoryIOStream stream(4, nullptr);
    stream.openForWrite();
    stream.write(kTen, 3, nullptr);
    stream.setBlocks(kTen, 2);
    EXPECT_EQ(stream.write(kTen, 4, nullptr).code(), 1);

    stream.openForRead();
    char buffer[4];
    // Moves the read position off the start, so the later full read also shows that reopening
    // begins at byte 0 of the new blocks.
    stream.read(buffer, 1, nullptr);
    stream.setBlocks(kTen, 6);
    EXPECT_EQ(stream.read(buffer, 4, nullptr).code(), 1);
    stream.openForRead();
    EXPECT_EQ(readAll(stream, 4), "012345");
}

TEST(MemoryIOStream, ZeroBlockSizeIsTakenAsOne)
{
    MemoryIOStream stream(0, nullptr);
    stream.openForWrite();
    stream.write("xyz", 3, nullptr);
    stream.close();
    EXPECT_EQ(blockSizes(stream), (std::vector<unsigned long>{1, 1, 1}));
}

TEST(MemoryIOStream, MoveableBlocksAreMappedOnlyWhileInUse)
{
    vxOS::MoveableAllocator allocator(
        new vxOS::MappedFileAllocatorImpl(vxOS::MoveableParameters{8192, 256, 65536, false}));
    std::string content;
    for (int i = 0; i < 3000; ++i)
        content += char('a' + i % 26);
    {
        // The inner scope makes the stream go before the allocator, so its blocks can still return
        // their chunks. A 1000-byte block is under the 8192 limit and takes four granules of 256,
        // yet getSize must report 1000, not 1024.
        MemoryIOStream stream(1000, &allocator);
        stream.openForWrite();
        stream.write(content.data(), 1500, nullptr);
        // The first write ended 500 bytes into the second block, so this one has to map that block
        // again and continue there.
        stream.write(content.data() + 1500, 1500, nullptr);
        stream.close();
        EXPECT_EQ(blockSizes(stream), (std::vector<unsigned long>{1000, 1000, 1000}));
        EXPECT_EQ(allocator.impl().liveChunks(), 3);
        for (auto it = stream.getBlocks().begin(); it != stream.getBlocks().end(); ++it)
            EXPECT_EQ((*it)->getData(), nullptr);

        stream.openForRead();
        EXPECT_EQ(readAll(stream, 700), content);
        stream.close();

        // Blocks from setBlocks use plain memory.
        stream.setBlocks(content.data(), 10);
        EXPECT_NE(stream.getBlocks().front()->getData(), nullptr);
        EXPECT_EQ(allocator.impl().liveChunks(), 0);

        // Leaves the stream open with a block in use, so the destructor has to give the chunk back
        // for the final count to be 0.
        stream.openForWrite();
        stream.write(content.data(), 10, nullptr);
    }
    EXPECT_EQ(allocator.impl().liveChunks(), 0);
}

}  // namespace
