// vxOS::MoveableAllocator: chunks carved from large segments whose storage may
// leave memory while none of their chunks is mapped.

#pragma once

#include "Components/Base/Root/vxSTL/vxSet.h"

#include <cstdint>

namespace vxOS {

class MoveableAllocatorImpl;
class MoveableChunk;

// The bytes behind one segment. While released they live elsewhere and the
// storage has no address; making it resident brings them back, possibly at a
// different address, so chunk addresses are valid only between map and unmap.
class MoveableStorage {
public:
    virtual ~MoveableStorage() = default;
    virtual char* makeResident() = 0;  // null when the bytes cannot be brought in
    virtual void release() = 0;
    virtual char* address() const = 0;  // null while released
};

// A stretch of storage cut into chunks, kept in address order.
class MoveableSegment {
public:
    // Takes ownership of `storage`.
    MoveableSegment(unsigned long size, MoveableStorage* storage);
    virtual ~MoveableSegment();

    MoveableSegment(const MoveableSegment&) = delete;
    MoveableSegment& operator=(const MoveableSegment&) = delete;

    unsigned long size() const { return mSize; }
    MoveableStorage& storage() const { return *mStorage; }

private:
    friend class MoveableAllocatorImpl;

    MoveableSegment* mPrevSegment = nullptr;  // the allocator's list of segments
    MoveableSegment* mNextSegment = nullptr;
    int mMapCount = 0;
    MoveableChunk* mFirst = nullptr;
    MoveableChunk* mLast = nullptr;
    unsigned long mSize;
    MoveableStorage* mStorage;
};

// A piece of a segment. Its bytes are reachable only between map and unmap.
// The record belongs to the allocator: a user gives it back with release and
// never deletes it.
class MoveableChunk {
public:
    MoveableChunk(const MoveableChunk&) = delete;
    MoveableChunk& operator=(const MoveableChunk&) = delete;

    // The chunk's bytes, valid until unmap; null when the storage cannot be
    // made resident (the chunk then stays unmapped).
    char* map();
    void unmap();

    // Returns the chunk to its allocator, unmapping it first; the pointer is
    // invalid afterwards.
    void release();

    unsigned long size() const { return mSize; }
    unsigned long offset() const { return mOffset; }
    MoveableSegment& segment() const { return *mSegment; }
    bool isMapped() const { return mMapped; }

protected:
    MoveableChunk(MoveableAllocatorImpl& allocator, unsigned long size, MoveableSegment& segment, unsigned long offset,
                  bool free);
    virtual ~MoveableChunk() = default;

private:
    friend class MoveableAllocatorImpl;

    MoveableAllocatorImpl& mAllocator;
    MoveableChunk* mPrev = nullptr;
    MoveableChunk* mNext = nullptr;
    unsigned long mSize;
    MoveableSegment* mSegment;
    unsigned long mOffset;
    bool mFree;
    bool mMapped = false;
};

struct MoveableParameters {
    unsigned long largeThreshold;  // larger requests get a segment of their own
    unsigned long granularity;     // chunk sizes in shared segments are multiples of it
    unsigned long segmentSize;     // size of a shared segment
    bool keepSpare;                // keep one empty shared segment for reuse
};

// The allocation policy, over segments an implementation makes. Shared
// segments serve requests best-fit from one free set; at most one unmapped
// segment stays resident, so that storage just left is cheap to map again
// while the rest can be released.
class MoveableAllocatorImpl {
public:
    // Throws a vxUtil::Error when the granularity is 0 or a request at the
    // large threshold, rounded to the granularity, would not fit a segment.
    explicit MoveableAllocatorImpl(const MoveableParameters& parameters);

    // Deletes every segment; chunks still out become invalid.
    virtual ~MoveableAllocatorImpl();

    MoveableAllocatorImpl(const MoveableAllocatorImpl&) = delete;
    MoveableAllocatorImpl& operator=(const MoveableAllocatorImpl&) = delete;

    // A chunk of at least `size` bytes; null for size 0 or when no segment
    // could be made.
    MoveableChunk* allocate(unsigned long size);

    int liveChunks() const { return mLiveChunks; }
    int segments() const { return mSegments; }

protected:
    // A segment with its storage, or null on failure. Segments are deleted
    // through their virtual destructor.
    virtual MoveableSegment* makeSegment(unsigned long size) = 0;
    // Chunk records are deleted through their virtual destructor.
    virtual MoveableChunk* makeChunk(unsigned long size, MoveableSegment& segment, unsigned long offset, bool free);
    virtual void chunkHandedOut(MoveableChunk&) {}
    virtual void chunkReturning(MoveableChunk&) {}

private:
    friend class MoveableChunk;

    // Free chunks by size; the record's address tells equal sizes apart, and
    // a null chunk sorts first among its size, which makes it a search key.
    struct FreeKey {
        unsigned long size;
        MoveableChunk* chunk;
        bool operator<(const FreeKey& other) const
        {
            if (size != other.size)
                return size < other.size;
            return uintptr_t(chunk) < uintptr_t(other.chunk);
        }
    };

    MoveableSegment* takeSegment(unsigned long size);
    void deleteSegment(MoveableSegment& segment);
    MoveableChunk* makeWholeChunk(MoveableSegment& segment);
    void unlink(MoveableChunk& chunk);
    void dropSegment(MoveableSegment& segment);

    char* map(MoveableChunk& chunk);
    void unmap(MoveableChunk& chunk);
    void release(MoveableChunk& chunk);

    MoveableParameters mParameters;
    int mLiveChunks = 0;
    int mSegments = 0;
    vx::set<FreeKey> mFreeSet;
    MoveableSegment* mSegmentList = nullptr;
    MoveableSegment* mSpare = nullptr;
    MoveableSegment* mRecentlyUnmapped = nullptr;
};

// The handle the users of moveable memory hold.
class MoveableAllocator {
public:
    // Takes ownership of `impl`.
    explicit MoveableAllocator(MoveableAllocatorImpl* impl) : mImpl(impl) {}
    ~MoveableAllocator() { delete mImpl; }

    MoveableAllocator(const MoveableAllocator&) = delete;
    MoveableAllocator& operator=(const MoveableAllocator&) = delete;

    MoveableChunk* allocate(unsigned long size) { return mImpl->allocate(size); }
    MoveableAllocatorImpl& impl() const { return *mImpl; }

private:
    MoveableAllocatorImpl* mImpl;
};

}  // namespace vxOS
