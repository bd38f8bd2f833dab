#include "Components/Base/OS/vxOSMemoryIOStream.h"

#include "Components/Base/OS/vxOSMoveableAllocator.h"

#include <algorithm>
#include <cstring>

namespace vxOS {

MemoryIOStream::Block::Block(unsigned long capacity) : mSize(capacity), mData(new char[capacity]), mChunk(nullptr) {}

MemoryIOStream::Block::Block(MoveableChunk* chunk, unsigned long capacity)
    : mSize(capacity), mData(nullptr), mChunk(chunk)
{
}

MemoryIOStream::Block::~Block()
{
    if (mChunk)
        mChunk->release();
    else
        delete[] mData;
}

char* MemoryIOStream::Block::map()
{
    if (mChunk)
        mData = mChunk->map();
    return mData;
}

void MemoryIOStream::Block::unmap()
{
    if (mChunk) {
        mChunk->unmap();
        mData = nullptr;
    }
}

MemoryIOStream::MemoryIOStream(unsigned long blockSize, MoveableAllocator* allocator)
    : mBlockSize(blockSize ? blockSize : 1), mAllocator(allocator)
{
}

MemoryIOStream::~MemoryIOStream()
{
    endState();
}

// Trims the last block after writing and lets go of any mapping.
void MemoryIOStream::endState()
{
    if (mWriting && !mBlocks.empty()) {
        Block& last = *mBlocks.back();
        last.mSize = mPosition;
        last.unmap();
    }
    if (mReading && mCursor != mBlocks.end())
        (*mCursor)->unmap();
    mReading = false;
    mWriting = false;
    mPosition = 0;
}

void MemoryIOStream::openForWrite()
{
    endState();
    mBlocks.clear();
    mWriting = true;
}

void MemoryIOStream::openForRead()
{
    endState();
    mReading = true;
    mCursor = mBlocks.begin();
}

void MemoryIOStream::close()
{
    endState();
}

MemoryIOStream::Block* MemoryIOStream::newBlock() const
{
    // Plain memory stands in when the allocator has no chunk to give.
    if (mAllocator)
        if (MoveableChunk* chunk = mAllocator->allocate(mBlockSize))
            return new Block(chunk, mBlockSize);
    return new Block(mBlockSize);
}

vxUtil::Error MemoryIOStream::write(const void* data, unsigned long count, unsigned long* put)
{
    if (!mWriting)
        return vxUtil::Error(1, "Stream not open for write");

    const char* source = static_cast<const char*>(data);
    unsigned long remaining = count;
    while (remaining > 0) {
        if (mBlocks.empty() || mPosition == mBlocks.back()->mSize) {
            if (!mBlocks.empty())
                mBlocks.back()->unmap();
            mBlocks.push_back(vx::Reference<Block>(newBlock()));
            mPosition = 0;
        }
        Block& last = *mBlocks.back();
        char* target = last.map();
        if (!target) {
            if (put)
                *put = count - remaining;
            return vxUtil::Error(4, "Stream memory could not be mapped");
        }
        const unsigned long n = std::min(remaining, last.mSize - mPosition);
        memcpy(target + mPosition, source, n);
        mPosition += n;
        source += n;
        remaining -= n;
    }
    if (put)
        *put = count;
    return vxUtil::Error();
}

long long MemoryIOStream::bytesLeft() const
{
    if (!mReading)
        return -1;
    // The cursor block's bytes before mPosition are read already.
    long long left = -static_cast<long long>(mPosition);
    for (BlockList::const_iterator block = mCursor; block != mBlocks.end(); ++block)
        left += (*block)->mSize;
    return std::max(0LL, left);
}

vxUtil::Error MemoryIOStream::read(void* buffer, unsigned long count, unsigned long* got)
{
    if (!mReading)
        return vxUtil::Error(1, "Stream is not open for read");

    char* target = static_cast<char*>(buffer);
    unsigned long copied = 0;
    while (copied < count && mCursor != mBlocks.end()) {
        Block& block = **mCursor;
        if (mPosition < block.mSize) {
            const char* source = block.map();
            if (!source) {
                if (got)
                    *got = copied;
                return vxUtil::Error(4, "Stream memory could not be mapped");
            }
            const unsigned long n = std::min(count - copied, block.mSize - mPosition);
            memcpy(target + copied, source + mPosition, n);
            mPosition += n;
            copied += n;
        }
        if (mPosition == block.mSize) {
            block.unmap();
            ++mCursor;
            mPosition = 0;
        }
    }
    if (got)
        *got = copied;
    return copied ? vxUtil::Error() : vxUtil::Error(1, "EOF");
}

void MemoryIOStream::setBlocks(const void* data, unsigned long size)
{
    // A cursor or write position left over would point into the old list.
    endState();
    mBlocks.clear();
    const char* source = static_cast<const char*>(data);
    while (size > 0) {
        const unsigned long n = std::min(size, mBlockSize);
        Block* block = new Block(mBlockSize);
        memcpy(block->mData, source, n);
        block->mSize = n;
        mBlocks.push_back(vx::Reference<Block>(block));
        source += n;
        size -= n;
    }
}

unsigned long MemoryIOStream::getSize() const
{
    unsigned long size = 0;
    for (BlockList::const_iterator it = mBlocks.begin(); it != mBlocks.end(); ++it)
        size += (*it)->getSize();
    return size;
}

}  // namespace vxOS
