// A pool of fixed-size blocks carved from chunks of the heap.
#pragma once

#include <cstdint>

namespace vx {

/// Hands out blocks of one size, taking memory from the heap a chunk at a
/// time. Freed blocks go to a free list and are reused newest first; memory
/// goes back to the heap only when the pool is destroyed.
class BlockAllocator {
public:
    // A block holds at least a pointer (the free-list link) and its size is
    // rounded up to pointer alignment so that nodes carved back to back stay
    // aligned. No memory is taken until the first alloc.
    BlockAllocator(unsigned blockSize, int blocksPerChunk);
    ~BlockAllocator();
    BlockAllocator(const BlockAllocator&) = delete;
    BlockAllocator& operator=(const BlockAllocator&) = delete;

    /// An uninitialised block of blockSize() bytes.
    void* alloc()
    {
        if (mFreeList) {
            void* block = mFreeList;
            mFreeList = *static_cast<void**>(block);
            --mFreeCount;
            ++mInUse;
            return block;
        }
        if (!mChunks || mChunks->carved == mBlocksPerChunk)
            addChunk();
        ++mInUse;
        return reinterpret_cast<char*>(mChunks + 1) + mChunks->carved++ * std::intptr_t(mBlockSize);
    }

    /// Returns a block to the pool; null is ignored.
    void free(void* block)
    {
        if (!block)
            return;
        *static_cast<void**>(block) = mFreeList;
        mFreeList = block;
        --mInUse;
        ++mFreeCount;
    }

    /// Exchanges everything, including the blocks already handed out.
    void swap(BlockAllocator& other);

    unsigned blockSize() const { return mBlockSize; }
    int inUse() const { return mInUse; }
    int freeCount() const { return mFreeCount; }
    int chunkCount() const;

private:
    // Each chunk starts with this header; its blocks follow back to back.
    struct Chunk {
        std::intptr_t carved;
        Chunk* next;
    };

    void addChunk();

    Chunk* mChunks = nullptr;
    void* mFreeList = nullptr;
    std::uint32_t mBlockSize;
    std::int32_t mBlocksPerChunk;
    std::int32_t mChunkBytes;
    std::int32_t mInUse = 0;
    std::int32_t mFreeCount = 0;
};

}  // namespace vx
