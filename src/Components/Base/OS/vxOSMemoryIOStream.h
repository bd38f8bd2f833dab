// vxOS::MemoryIOStream, a byte stream held in memory as a list of equal-sized
// blocks.

#pragma once

#include "Components/Base/OS/vxOSIOStream.h"
#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxList.h"

namespace vxOS {

class MoveableAllocator;
class MoveableChunk;

// Grows by appending blocks, so content is never moved: writing n bytes costs
// n copies and one allocation per block. Writing always starts from an empty
// stream; reading walks the blocks in place.
//
// States: closed, open for writing, open for reading. While writing, every
// block but the last is full and the last one still reports the full block
// size; when writing ends (close, openForRead, openForWrite) the last block
// is trimmed to the bytes written, so getSize is exact afterwards.
class MemoryIOStream : public IOStream {
public:
    // One block of content; kept alive by whoever holds a reference, even
    // after the stream has discarded it.
    class Block : public vx::ReferenceCount {
    public:
        explicit Block(unsigned long capacity);
        // Storage in a moveable chunk of at least `capacity` bytes, reachable
        // only while mapped.
        Block(MoveableChunk* chunk, unsigned long capacity);
        ~Block() override;

        Block(const Block&) = delete;
        Block& operator=(const Block&) = delete;

        unsigned long getSize() const { return mSize; }
        // Null for a moveable block while it is not mapped.
        char* getData() const { return mData; }

        // The block's bytes (null when a moveable chunk cannot be mapped);
        // unmap ends the mapping. Plain blocks are always mapped.
        char* map();
        void unmap();

    private:
        friend class MemoryIOStream;

        unsigned long mSize;
        char* mData;
        MoveableChunk* mChunk;
    };
    using BlockList = vx::list<vx::Reference<Block>>;

    // A block size of 0 is taken as 1. New blocks come from `allocator` when
    // one is given (not owned), else from the heap.
    MemoryIOStream(unsigned long blockSize, MoveableAllocator* allocator);
    ~MemoryIOStream() override;

    MemoryIOStream(const MemoryIOStream&) = delete;
    MemoryIOStream& operator=(const MemoryIOStream&) = delete;

    // Discards the content and starts writing at the beginning.
    void openForWrite();
    // Ends writing if it was under way, then reads from the beginning.
    void openForRead();
    void close();

    // Fails with code 1 "Stream is not open for read", or with code 1 "EOF"
    // when nothing was copied; fewer bytes than asked is still success.
    vxUtil::Error read(void* buffer, unsigned long count, unsigned long* got) override;
    // Fails with code 1 "Stream not open for write"; otherwise takes every
    // byte.
    vxUtil::Error write(const void* data, unsigned long count, unsigned long* put) override;
    // Reading: the bytes after the cursor. Otherwise -1.
    long long bytesLeft() const override;

    // Close the stream before walking the blocks, so the last one is trimmed.
    const BlockList& getBlocks() const { return mBlocks; }

    // Replaces the content by a copy of `size` bytes, in heap blocks. Closes
    // the stream first; open it for reading afterwards.
    void setBlocks(const void* data, unsigned long size);

    // The sum of the block sizes; counts the last block as full while writing.
    unsigned long getSize() const;

private:
    void endState();
    Block* newBlock() const;

    BlockList mBlocks;
    unsigned long mBlockSize;
    bool mReading = false;
    bool mWriting = false;
    // Reading: offset in the cursor block. Writing: bytes used in the last block.
    unsigned long mPosition = 0;
    BlockList::iterator mCursor;
    MoveableAllocator* mAllocator;
};

}  // namespace vxOS
