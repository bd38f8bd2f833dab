#include "Components/Base/OS/vxOSMoveableAllocator.h"
#include "Components/Base/OS/vxOSMappedFileAllocator.h"
#include "Components/Base/Utility/vxUtilError.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using vxOS::MoveableChunk;
using vxOS::MoveableParameters;

// Counts what the policy asks of its implementation.
class CountingAllocator : public vxOS::MappedFileAllocatorImpl {
public:
    using MappedFileAllocatorImpl::MappedFileAllocatorImpl;

    int segmentsMade = 0;
    int handedOut = 0;
    int returning = 0;

protected:
    vxOS::MoveableSegment* makeSegment(unsigned long size) override
    {
        ++segmentsMade;
        return MappedFileAllocatorImpl::makeSegment(size);
    }
    void chunkHandedOut(MoveableChunk&) override { ++handedOut; }
    void chunkReturning(MoveableChunk&) override { ++returning; }
};

// Large above 1024 bytes, 64-byte granules, 4096-byte shared segments.
MoveableParameters parameters(bool keepSpare)
{
    return MoveableParameters{1024, 64, 4096, keepSpare};
}

TEST(MoveableAllocator, SizesFollowThresholdAndGranularity)
{
    CountingAllocator allocator(parameters(false));
    EXPECT_EQ(allocator.allocate(0), nullptr);

    MoveableChunk* large = allocator.allocate(1025);
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(large->size(), 1025u);
    EXPECT_EQ(large->segment().size(), 1025u);

    MoveableChunk* small = allocator.allocate(1);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->size(), 64u);
    EXPECT_EQ(small->segment().size(), 4096u);
    EXPECT_EQ(allocator.segments(), 2);
    EXPECT_EQ(allocator.liveChunks(), 2);
    EXPECT_EQ(allocator.handedOut, 2);

    large->release();
    small->release();
    EXPECT_EQ(allocator.segments(), 0);
    EXPECT_EQ(allocator.liveChunks(), 0);
    EXPECT_EQ(allocator.returning, 2);
}

TEST(MoveableAllocator, ExcessOfOneGranuleIsNotSplit)
{
    CountingAllocator allocator(MoveableParameters{4096, 64, 4096, false});
    MoveableChunk* a = allocator.allocate(128);
    MoveableChunk* rest = allocator.allocate(4096 - 128 - 192);
    MoveableChunk* tail = allocator.allocate(192);
    ASSERT_EQ(tail->offset() + tail->size(), 4096u);
    a->release();
    tail->release();
    EXPECT_EQ(allocator.segments(), 1);

    // Best fit takes the 128-byte hole whole: its excess is one granule.
    MoveableChunk* one = allocator.allocate(1);
    EXPECT_EQ(one->offset(), 0u);
    EXPECT_EQ(one->size(), 128u);

    // The 192-byte hole exceeds 64 by two granules and is split.
    MoveableChunk* split = allocator.allocate(64);
    EXPECT_EQ(split->offset(), 4096u - 192);
    EXPECT_EQ(split->size(), 64u);
    MoveableChunk* remainder = allocator.allocate(128);
    EXPECT_EQ(remainder->offset(), 4096u - 128);

    for (MoveableChunk* chunk : {one, split, remainder, rest})
        chunk->release();
    EXPECT_EQ(allocator.segments(), 0);
    EXPECT_EQ(allocator.segmentsMade, 1);
}

TEST(MoveableAllocator, ReturnedNeighboursMergeBackIntoTheSegment)
{
    CountingAllocator allocator(parameters(false));
    MoveableChunk* a = allocator.allocate(64);
    MoveableChunk* b = allocator.allocate(64);
    MoveableChunk* c = allocator.allocate(64);
    EXPECT_EQ(&a->segment(), &c->segment());
    a->release();
    c->release();  // merges with the free tail of the segment
    EXPECT_EQ(allocator.segments(), 1);
    b->release();  // merges both ways: the segment is empty again
    EXPECT_EQ(allocator.segments(), 0);

    // A whole-segment request fits again without a new segment.
    MoveableChunk* big = allocator.allocate(1024);
    MoveableChunk* more = allocator.allocate(1024);
    EXPECT_EQ(&big->segment(), &more->segment());
    big->release();
    more->release();
}

TEST(MoveableAllocator, EmptySegmentIsKeptAsSpareOnlyWhenAsked)
{
    for (bool keepSpare : {false, true}) {
        SCOPED_TRACE(keepSpare);
        CountingAllocator allocator(parameters(keepSpare));
        allocator.allocate(100)->release();
        EXPECT_EQ(allocator.segments(), keepSpare ? 1 : 0);

        // A shared request, then a large one of exactly the segment size,
        // both reuse the spare.
        allocator.allocate(100)->release();
        allocator.allocate(4096)->release();
        EXPECT_EQ(allocator.segmentsMade, keepSpare ? 1 : 3);
        // A large segment of another size is never kept.
        allocator.allocate(2000)->release();
        EXPECT_EQ(allocator.segments(), keepSpare ? 1 : 0);
    }
}

TEST(MoveableAllocator, OnlyTheLastUnmappedSegmentStaysResident)
{
    CountingAllocator allocator(parameters(false));
    MoveableChunk* p = allocator.allocate(2000);  // a segment each
    MoveableChunk* q = allocator.allocate(3000);

    char* bytes = p->map();
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(p->map(), bytes);  // mapping twice answers the same address
    memcpy(bytes, "moveable", 9);
    p->unmap();
    p->unmap();  // not mapped: nothing happens
    EXPECT_NE(p->segment().storage().address(), nullptr);

    ASSERT_NE(q->map(), nullptr);
    q->unmap();
    EXPECT_EQ(p->segment().storage().address(), nullptr);
    EXPECT_NE(q->segment().storage().address(), nullptr);

    // Released storage keeps its bytes.
    char* again = p->map();
    ASSERT_NE(again, nullptr);
    EXPECT_STREQ(again, "moveable");
    EXPECT_TRUE(p->isMapped());
    p->release();  // unmaps first
    q->release();
    EXPECT_EQ(allocator.liveChunks(), 0);
}

// A deleted segment must not stay in the recently-unmapped slot, or the next
// unmap would release storage that is gone (the sanitizer sees it).
TEST(MoveableAllocator, DeletedSegmentLeavesTheRecentSlot)
{
    CountingAllocator allocator(parameters(false));
    MoveableChunk* p = allocator.allocate(64);
    ASSERT_NE(p->map(), nullptr);
    p->unmap();
    p->release();
    EXPECT_EQ(allocator.segments(), 0);

    MoveableChunk* q = allocator.allocate(64);
    ASSERT_NE(q->map(), nullptr);
    q->unmap();
    q->release();
}

TEST(MoveableAllocator, RejectsParametersThatCannotServeRequests)
{
    EXPECT_THROW(CountingAllocator(MoveableParameters{1024, 0, 4096, false}), vxUtil::Error);
    EXPECT_THROW(CountingAllocator(MoveableParameters{5000, 64, 4096, false}), vxUtil::Error);
    // 1000 rounds up to 1024, which still fits.
    EXPECT_NO_THROW(CountingAllocator(MoveableParameters{1000, 64, 1024, false}));
    EXPECT_THROW(CountingAllocator(MoveableParameters{1000, 64, 1000, false}), vxUtil::Error);
}

// Chunks still out when the allocator goes are freed with their segments
// (the leak checker would report them otherwise).
TEST(MoveableAllocator, HandleOwnsEverySegment)
{
    vxOS::MoveableAllocator allocator(new vxOS::MappedFileAllocatorImpl(parameters(true)));
    MoveableChunk* shared = allocator.allocate(10);
    ASSERT_NE(shared, nullptr);
    ASSERT_NE(allocator.allocate(20)->map(), nullptr);
    allocator.allocate(5000);
    allocator.allocate(30)->release();
    EXPECT_EQ(allocator.impl().liveChunks(), 3);
    EXPECT_EQ(allocator.impl().segments(), 2);
}

}  // namespace
