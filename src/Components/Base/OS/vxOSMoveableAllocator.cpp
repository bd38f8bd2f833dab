#include "Components/Base/OS/vxOSMoveableAllocator.h"

#include "Components/Base/Utility/vxUtilError.h"

namespace vxOS {

MoveableSegment::MoveableSegment(unsigned long size, MoveableStorage* storage) : mSize(size), mStorage(storage) {}

MoveableSegment::~MoveableSegment()
{
    delete mStorage;
}

MoveableChunk::MoveableChunk(MoveableAllocatorImpl& allocator, unsigned long size, MoveableSegment& segment,
                             unsigned long offset, bool free)
    : mAllocator(allocator), mSize(size), mSegment(&segment), mOffset(offset), mFree(free)
{
}

char* MoveableChunk::map()
{
    return mAllocator.map(*this);
}

void MoveableChunk::unmap()
{
    mAllocator.unmap(*this);
}

void MoveableChunk::release()
{
    mAllocator.release(*this);
}

MoveableAllocatorImpl::MoveableAllocatorImpl(const MoveableParameters& parameters) : mParameters(parameters)
{
    const unsigned long granularity = parameters.granularity;
    if (granularity == 0)
        throw vxUtil::Error(1, "Moveable allocator granularity must not be 0");
    const unsigned long largestShared = (parameters.largeThreshold + granularity - 1) / granularity * granularity;
    // Otherwise a request could be given a fresh segment smaller than itself.
    if (largestShared > parameters.segmentSize)
        throw vxUtil::Error(1, "Moveable allocator segments of %lu bytes cannot serve requests of %lu bytes",
                            parameters.segmentSize, largestShared);
}

MoveableAllocatorImpl::~MoveableAllocatorImpl()
{
    while (mSegmentList)
        deleteSegment(*mSegmentList);
}

// Deletes the segment with every chunk record in it.
void MoveableAllocatorImpl::deleteSegment(MoveableSegment& segment)
{
    while (MoveableChunk* chunk = segment.mFirst) {
        segment.mFirst = chunk->mNext;
        delete chunk;
    }
    if (segment.mPrevSegment)
        segment.mPrevSegment->mNextSegment = segment.mNextSegment;
    else
        mSegmentList = segment.mNextSegment;
    if (segment.mNextSegment)
        segment.mNextSegment->mPrevSegment = segment.mPrevSegment;
    delete &segment;
}

MoveableChunk* MoveableAllocatorImpl::makeChunk(unsigned long size, MoveableSegment& segment, unsigned long offset,
                                                bool free)
{
    return new MoveableChunk(*this, size, segment, offset, free);
}

MoveableSegment* MoveableAllocatorImpl::takeSegment(unsigned long size)
{
    if (size == mParameters.segmentSize && mSpare) {
        MoveableSegment* segment = mSpare;
        mSpare = nullptr;
        return segment;
    }
    MoveableSegment* segment = makeSegment(size);
    if (segment) {
        ++mSegments;
        segment->mNextSegment = mSegmentList;
        if (mSegmentList)
            mSegmentList->mPrevSegment = segment;
        mSegmentList = segment;
    }
    return segment;
}

// A free chunk spanning a segment that has no chunks yet.
MoveableChunk* MoveableAllocatorImpl::makeWholeChunk(MoveableSegment& segment)
{
    MoveableChunk* chunk = makeChunk(segment.mSize, segment, 0, true);
    segment.mFirst = segment.mLast = chunk;
    return chunk;
}

MoveableChunk* MoveableAllocatorImpl::allocate(unsigned long size)
{
    if (size == 0)
        return nullptr;

    MoveableChunk* chunk;
    if (size > mParameters.largeThreshold) {
        MoveableSegment* segment = takeSegment(size);
        if (!segment)
            return nullptr;
        chunk = makeWholeChunk(*segment);
        chunk->mFree = false;
    } else {
        const unsigned long granularity = mParameters.granularity;
        const unsigned long request = (size + granularity - 1) / granularity * granularity;

        MoveableChunk* candidate;
        auto found = mFreeSet.lower_bound(FreeKey{request, nullptr});
        if (found == mFreeSet.end()) {
            MoveableSegment* segment = takeSegment(mParameters.segmentSize);
            if (!segment)
                return nullptr;
            candidate = makeWholeChunk(*segment);
        } else {
            candidate = (*found).chunk;
            mFreeSet.erase(found);
        }

        // An excess of one granule stays with the chunk rather than becoming
        // a sliver in the free set.
        if (candidate->mSize - request > granularity) {
            MoveableSegment& segment = *candidate->mSegment;
            chunk = makeChunk(request, segment, candidate->mOffset, false);
            chunk->mPrev = candidate->mPrev;
            chunk->mNext = candidate;
            if (candidate->mPrev)
                candidate->mPrev->mNext = chunk;
            else
                segment.mFirst = chunk;
            candidate->mPrev = chunk;
            candidate->mOffset += request;
            candidate->mSize -= request;
            mFreeSet.insert(FreeKey{candidate->mSize, candidate});
        } else {
            chunk = candidate;
            chunk->mFree = false;
        }
    }

    ++mLiveChunks;
    chunkHandedOut(*chunk);
    return chunk;
}

char* MoveableAllocatorImpl::map(MoveableChunk& chunk)
{
    MoveableStorage& storage = *chunk.mSegment->mStorage;
    if (chunk.mMapped) {
        char* base = storage.address();
        return base ? base + chunk.mOffset : nullptr;
    }

    MoveableSegment& segment = *chunk.mSegment;
    if (segment.mMapCount == 0 && mRecentlyUnmapped == &segment)
        mRecentlyUnmapped = nullptr;
    char* base = storage.address();
    if (!base)
        base = storage.makeResident();
    if (!base)
        return nullptr;
    ++segment.mMapCount;
    chunk.mMapped = true;
    return base + chunk.mOffset;
}

void MoveableAllocatorImpl::unmap(MoveableChunk& chunk)
{
    if (!chunk.mMapped)
        return;
    MoveableSegment& segment = *chunk.mSegment;
    if (--segment.mMapCount == 0 && mRecentlyUnmapped != &segment) {
        if (mRecentlyUnmapped)
            mRecentlyUnmapped->mStorage->release();
        mRecentlyUnmapped = &segment;
    }
    chunk.mMapped = false;
}

void MoveableAllocatorImpl::unlink(MoveableChunk& chunk)
{
    MoveableSegment& segment = *chunk.mSegment;
    if (chunk.mPrev)
        chunk.mPrev->mNext = chunk.mNext;
    else
        segment.mFirst = chunk.mNext;
    if (chunk.mNext)
        chunk.mNext->mPrev = chunk.mPrev;
    else
        segment.mLast = chunk.mPrev;
}

void MoveableAllocatorImpl::dropSegment(MoveableSegment& segment)
{
    // The slot must not outlive the segment it names.
    if (mRecentlyUnmapped == &segment)
        mRecentlyUnmapped = nullptr;
    deleteSegment(segment);
    --mSegments;
}

void MoveableAllocatorImpl::release(MoveableChunk& chunk)
{
    unmap(chunk);
    chunkReturning(chunk);
    chunk.mFree = true;

    if (MoveableChunk* previous = chunk.mPrev; previous && previous->mFree) {
        chunk.mOffset = previous->mOffset;
        chunk.mSize += previous->mSize;
        mFreeSet.erase(FreeKey{previous->mSize, previous});
        unlink(*previous);
        delete previous;
    }
    if (MoveableChunk* next = chunk.mNext; next && next->mFree) {
        chunk.mSize += next->mSize;
        mFreeSet.erase(FreeKey{next->mSize, next});
        unlink(*next);
        delete next;
    }

    MoveableSegment& segment = *chunk.mSegment;
    if (!chunk.mPrev && !chunk.mNext) {
        unlink(chunk);
        delete &chunk;
        if (mParameters.keepSpare && !mSpare && segment.mSize == mParameters.segmentSize)
            mSpare = &segment;
        else
            dropSegment(segment);
    } else {
        mFreeSet.insert(FreeKey{chunk.mSize, &chunk});
    }
    --mLiveChunks;
}

}  // namespace vxOS
