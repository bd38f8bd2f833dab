/*
 * Checks a pool that carves fixed-size blocks out of larger chunks and keeps freed blocks for
 * reuse. The tests follow its counters for chunks, blocks in use and free blocks through
 * allocation, release and swapping.
 */
#include "Components/Base/Root/vxBlockAllocator.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(BlockAllocator, TinyBlocksHoldALink)
{
    // Sizes below that of a pointer are raised to it, so that a free block has room for a link.
    // Two fresh blocks lie exactly one block size apart.
    for (unsigned size : {1u, 2u, 3u, 7u}) {
        vx::BlockAllocator pool(size, 10);
        EXPECT_EQ(pool.blockSize(), sizeof(void*));
        char* a = static_cast<char*>(pool.alloc());
        char* b = static_cast<char*>(pool.alloc());
        EXPECT_EQ(b - a, std::ptrdiff_t(sizeof(void*)));
    }
    vx::BlockAllocator odd(12, 10);
    EXPECT_EQ(odd.blockSize() % sizeof(void*), 0u);
}

TEST(BlockAllocator, ElevenBlocksTakeTwoChunksAndFreedBlocksComeBackFirst)
{
    vx::BlockAllocator pool(24, 10);
    EXPECT_EQ(pool.chunkCount(), 0);
    std::set<void*> blocks;
    // With ten blocks to a chunk, the eleventh allocation forces a second chunk. The set would
    // shrink below 11 if an address were handed out twice.
    for (int i = 0; i < 11; ++i)
        blocks.insert(pool.alloc());
    EXPECT_EQ(blocks.size(), 11u);
    EXPECT_EQ(pool.chunkCount(), 2);
    EXPECT_EQ(pool.inUse(), 11);

    void* victim = *std::next(blocks.begin(), 4);
    pool.free(victim);
    EXPECT_EQ(pool.inUse(), 10);
    EXPECT_EQ(pool.freeCount(), 1);
    EXPECT_EQ(pool.alloc(), victim);
    EXPECT_EQ(pool.chunkCount(), 2);
    EXPECT_EQ(pool.freeCount(), 0);
}

TEST(BlockAllocator, FreeingNullChangesNothing)
{
    vx::BlockAllocator pool(16, 10);
    pool.alloc();
    pool.free(nullptr);
    EXPECT_EQ(pool.inUse(), 1);
    EXPECT_EQ(pool.freeCount(), 0);
}

TEST(BlockAllocator, SwappedPoolsTakeEachOthersBlocks)
{
    vx::BlockAllocator a(32, 10), b(8, 4);
    void* fromA = a.alloc();
    a.swap(b);
    EXPECT_EQ(b.blockSize(), 32u);
    EXPECT_EQ(a.blockSize(), 8u);
    // After the swap, b owns the chunk that fromA came from, so the block must be freed through b
    // and not through a.
    b.free(fromA);
    EXPECT_EQ(b.inUse(), 0);
    EXPECT_EQ(b.alloc(), fromA);
    EXPECT_EQ(a.chunkCount(), 0);
}

}  // namespace
