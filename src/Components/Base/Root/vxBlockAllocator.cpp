/*
 * Takes chunks from the heap with malloc, links them newest first and gives them back together in
 * the destructor, including those with blocks still in use. The header's alloc calls addChunk once
 * the free list is empty and the front chunk is fully carved, so only the front chunk can have
 * uncarved blocks.
 */
#include "Components/Base/Root/vxBlockAllocator.h"

#include <cstdlib>
#include <new>
#include <utility>

namespace vx {

namespace {
unsigned roundedBlockSize(unsigned requested)
{
    const unsigned align = sizeof(void*);
    if (requested < align)
        return align;
    // With 8-byte pointers, 20 becomes (20 + 7) / 8 * 8 = 24, and 24 stays 24.
    return (requested + align - 1) / align * align;
}
}  // namespace

BlockAllocator::BlockAllocator(unsigned blockSize, int blocksPerChunk)
    : mBlockSize(roundedBlockSize(blockSize)), mBlocksPerChunk(blocksPerChunk < 1 ? 1 : blocksPerChunk),
      mChunkBytes(std::int32_t(mBlockSize * mBlocksPerChunk + sizeof(Chunk)))
{
}

BlockAllocator::~BlockAllocator()
{
    while (mChunks) {
        Chunk* next = mChunks->next;
        std::free(mChunks);
        mChunks = next;
    }
    mFreeList = nullptr;
    mInUse = 0;
    mFreeCount = 0;
}

void BlockAllocator::addChunk()
{
    // Nothing in the pool changes until malloc has succeeded, so a throw leaves it as it was.
    auto* chunk = static_cast<Chunk*>(std::malloc(mChunkBytes));
    if (!chunk)
        throw std::bad_alloc();
    chunk->carved = 0;
    chunk->next = mChunks;
    mChunks = chunk;
}

void BlockAllocator::swap(BlockAllocator& other)
{
    std::swap(mChunks, other.mChunks);
    std::swap(mFreeList, other.mFreeList);
    std::swap(mBlockSize, other.mBlockSize);
    std::swap(mBlocksPerChunk, other.mBlocksPerChunk);
    std::swap(mChunkBytes, other.mChunkBytes);
    std::swap(mInUse, other.mInUse);
    std::swap(mFreeCount, other.mFreeCount);
}

int BlockAllocator::chunkCount() const
{
    int n = 0;
    for (const Chunk* c = mChunks; c; c = c->next)
        ++n;
    return n;
}

}  // namespace vx
