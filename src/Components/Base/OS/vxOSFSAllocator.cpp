/*
 * Carves equal-sized blocks out of large heap chunks and takes freed blocks back for reuse. The
 * public class forwards to FSAllocatorImpl, which serves blocks from one current chunk until that
 * is full, then looks for another chunk with room, and allocates a new one only when no block is
 * free anywhere. Chunks stay sorted by address, so the chunk of a freed block can be found by
 * binary search.
 */
#include "Components/Base/OS/vxOSFSAllocator.h"

#include "Components/Base/Root/vxSTL/vxVector.h"

#include <cassert>
#include <cstdint>

namespace vxOS {

namespace {

struct Chunk {
    char* memory;
    void* freeList;           // a free block holds the next one in its first word
    unsigned long handedOut;  // blocks [0, handedOut) have been used at least once
};

}  // namespace

class FSAllocatorImpl {
public:
    FSAllocatorImpl(unsigned long blockSize, unsigned long chunkSize);
    ~FSAllocatorImpl();

    void* alloc();
    void free(void* block);

    bool lazy = false;

private:
    static constexpr int kNone = -1;

    bool hasRoom(const Chunk& chunk) const { return chunk.freeList || chunk.handedOut < mBlocksPerChunk; }
    bool contains(const Chunk& chunk, const char* block) const
    {
        return block >= chunk.memory && block < chunk.memory + mChunkSize;
    }
    void addChunk();
    int findChunk(const char* block) const;

    unsigned long mBlockSize;
    unsigned long mChunkSize;
    unsigned long mBlocksPerChunk;
    // Free blocks over all chunks, both those on free lists and those never handed out; zero means
    // that every chunk is full.
    unsigned long mFreeCount = 0;
    int mCurrent = kNone;       // a chunk with room, when not kNone
    vx::vector<Chunk> mChunks;  // ordered by memory address
};

// The initializers rely on the declaration order of the members, as each uses the one before. With
// 8-byte pointers, a block size of 4 becomes 8, and a chunk size of 100 then gives 100 / 8 = 12
// blocks with 4 bytes left over.
FSAllocatorImpl::FSAllocatorImpl(unsigned long blockSize, unsigned long chunkSize)
    : mBlockSize(blockSize < sizeof(void*) ? sizeof(void*) : blockSize),
      mChunkSize(chunkSize < mBlockSize ? mBlockSize : chunkSize), mBlocksPerChunk(mChunkSize / mBlockSize)
{
}

FSAllocatorImpl::~FSAllocatorImpl()
{
    for (int i = 0; i < int(mChunks.size()); ++i)
        delete[] mChunks[i].memory;
}

void FSAllocatorImpl::addChunk()
{
    Chunk chunk{new char[mChunkSize], nullptr, 0};
    // The new memory lies in no listed chunk, so the search gives the first chunk at a higher
    // address, or the end: the place that keeps the order.
    int at = findChunk(chunk.memory);
    mChunks.insert(mChunks.begin() + at, chunk);
    // The insertion shifts no index in use: a chunk is added only when all are full, and mCurrent
    // is then kNone.
    mCurrent = at;
    mFreeCount += mBlocksPerChunk;
}

void* FSAllocatorImpl::alloc()
{
    if (mFreeCount == 0) {
        addChunk();
    } else if (mCurrent == kNone) {
        mCurrent = 0;
        // Needs no bounds check, since a nonzero mFreeCount means that some chunk has room.
        while (!hasRoom(mChunks[mCurrent]))
            ++mCurrent;
    }

    Chunk& chunk = mChunks[mCurrent];
    void* block;
    if (chunk.freeList) {
        block = chunk.freeList;
        // The link must be read before the block is returned, as the caller may overwrite it.
        chunk.freeList = *static_cast<void**>(block);
    } else {
        block = chunk.memory + chunk.handedOut * mBlockSize;
        ++chunk.handedOut;
    }
    --mFreeCount;
    if (!hasRoom(chunk))
        mCurrent = kNone;
    return block;
}

// The first chunk whose memory ends above the block.
int FSAllocatorImpl::findChunk(const char* block) const
{
    int low = 0;
    int high = int(mChunks.size());
    while (low < high) {
        int mid = low + (high - low) / 2;
        if (mChunks[mid].memory + mChunkSize <= block)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

void FSAllocatorImpl::free(void* block)
{
    char* bytes = static_cast<char*>(block);
    int owner = mCurrent;
    if (owner == kNone || !contains(mChunks[owner], bytes)) {
        owner = findChunk(bytes);
        assert(owner < int(mChunks.size()) && contains(mChunks[owner], bytes));
        // The owner gains a free block just below, so the next alloc can use it without a scan.
        if (mCurrent == kNone)
            mCurrent = owner;
    }
    Chunk& chunk = mChunks[owner];
    *static_cast<void**>(block) = chunk.freeList;
    chunk.freeList = block;
    ++mFreeCount;
}

FSAllocator::FSAllocator(unsigned long blockSize, unsigned long chunkSize)
    : mImpl(new FSAllocatorImpl(blockSize, chunkSize))
{
}

FSAllocator::~FSAllocator()
{
    delete mImpl;
}

void* FSAllocator::alloc()
{
    return mImpl->alloc();
}

void FSAllocator::free(void* block)
{
    if (block)
        mImpl->free(block);
}

void FSAllocator::setLazy()
{
    mImpl->lazy = true;
}

}  // namespace vxOS
