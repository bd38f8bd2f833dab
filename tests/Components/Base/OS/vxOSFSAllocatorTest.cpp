#include "Components/Base/OS/vxOSFSAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

char* asBytes(void* block)
{
    return static_cast<char*>(block);
}

TEST(FSAllocator, TinyBlocksAreRaisedToPointerSize)
{
    vxOS::FSAllocator allocator(1, 1024);
    char* first = asBytes(allocator.alloc());
    char* second = asBytes(allocator.alloc());
    EXPECT_EQ(second - first, long(sizeof(void*)));
}

TEST(FSAllocator, ChunkHoldsWholeBlocksOnly)
{
    // 8192 / 36 = 227 blocks; the 228th needs a second chunk.
    vxOS::FSAllocator allocator(36, 8192);
    char* base = asBytes(allocator.alloc());
    for (int i = 1; i < 227; ++i)
        ASSERT_EQ(asBytes(allocator.alloc()), base + 36 * i);
    char* next = asBytes(allocator.alloc());
    EXPECT_TRUE(next < base || next >= base + 8192);
}

TEST(FSAllocator, LastFreedIsFirstReused)
{
    vxOS::FSAllocator allocator(16, 1024);
    void* a = allocator.alloc();
    void* b = allocator.alloc();
    void* c = allocator.alloc();
    allocator.free(b);
    EXPECT_EQ(allocator.alloc(), b);
    allocator.free(a);
    allocator.free(c);
    EXPECT_EQ(allocator.alloc(), c);
    EXPECT_EQ(allocator.alloc(), a);
}

TEST(FSAllocator, OlderChunksAreReusedBeforeNewOnes)
{
    vxOS::FSAllocator allocator(64, 256);  // 4 blocks per chunk
    std::vector<void*> blocks;
    for (int i = 0; i < 8; ++i)
        blocks.push_back(allocator.alloc());
    // Both chunks are full. Free into the higher chunk first: it becomes the
    // one served from; once it is used up the lower chunk is found again.
    void* low = blocks[0] < blocks[4] ? blocks[1] : blocks[5];
    void* high = blocks[0] < blocks[4] ? blocks[5] : blocks[1];
    allocator.free(high);
    allocator.free(low);
    EXPECT_EQ(allocator.alloc(), high);
    EXPECT_EQ(allocator.alloc(), low);
    // Everything is in use again, so the next block opens a third chunk.
    void* z = allocator.alloc();
    for (void* block : blocks)
        EXPECT_NE(z, block);
}

TEST(FSAllocator, ChunkSmallerThanBlockStillHoldsOne)
{
    vxOS::FSAllocator allocator(100, 10);
    char* a = asBytes(allocator.alloc());
    char* b = asBytes(allocator.alloc());
    memset(a, 1, 100);  // the sanitizer catches a short chunk
    memset(b, 2, 100);
    EXPECT_EQ(a[99], 1);
    allocator.free(a);
    allocator.free(nullptr);
    EXPECT_EQ(asBytes(allocator.alloc()), a);
}

// Random alloc and free across many chunks: every live block keeps its own
// bytes, so no block is handed out twice.
TEST(FSAllocator, BlocksNeverOverlapUnderChurn)
{
    vxOS::FSAllocator allocator(24, 240);
    allocator.setLazy();
    std::vector<std::pair<uint32_t*, uint32_t>> live;
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    for (uint32_t stamp = 0; stamp < 4000; ++stamp) {
        if (live.empty() || next() % 3 != 0) {
            auto* block = static_cast<uint32_t*>(allocator.alloc());
            for (int i = 0; i < 6; ++i)
                block[i] = stamp;
            live.push_back({block, stamp});
        } else {
            size_t at = next() % live.size();
            for (int i = 0; i < 6; ++i)
                ASSERT_EQ(live[at].first[i], live[at].second);
            allocator.free(live[at].first);
            live[at] = live.back();
            live.pop_back();
        }
    }
    for (auto& [block, stamp] : live)
        for (int i = 0; i < 6; ++i)
            ASSERT_EQ(block[i], stamp);
}

}  // namespace
