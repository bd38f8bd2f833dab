/*
 * Checks the mesh array container in two settings: on a block of its own, and on a moveable
 * allocator that files each block under the address of the array holding it. The plain tests cover
 * resizing, copying and swapping, including the spare elements around the data. The fixture tests
 * compare what an array reports with the allocator's records. The last test covers point runs and
 * the start and offset caches computed from them on request.
 */
#include "Components/Geometry/defn/mesh/vxGeomArray.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshSequence.h"
#include "Components/Geometry/defn/mesh/vxGeomMoveableArrayAllocator.h"

#include "Components/Base/OS/vxOSMappedFileAllocator.h"
#include "Components/Base/Root/vxSTL/vxSet.h"

#include <gtest/gtest.h>

namespace {

vxOS::MoveableParameters smallSegments()
{
    return vxOS::MoveableParameters{1 << 16, 16, 1 << 18, false};
}

struct MoveableFixture : ::testing::Test {
    vxOS::MoveableAllocator source{new vxOS::MappedFileAllocatorImpl(smallSegments())};
    vx::Reference<vxGeom::MoveableArrayAllocator> allocator = new vxGeom::MoveableArrayAllocator(source);

    // Returns 0 both for a key with no record and for a record of size 0; holds() tells the two
    // apart.
    unsigned long bytesUnder(const void* key) const
    {
        for (const vxGeom::MoveableAllocation& a : allocator->allocations())
            if (a.key == key)
                return a.size;
        return 0;
    }
    bool holds(const void* key) const
    {
        for (const vxGeom::MoveableAllocation& a : allocator->allocations())
            if (a.key == key)
                return true;
        return false;
    }
};

template <class T>
void fill(vxGeom::Array<T>& a, int n)
{
    a.resize(n);
    for (int i = 0; i < n; ++i)
        a[i] = static_cast<T>(i + 1);
}

// The spare count is the number of elements needed to fill four bytes, and at least one: two
// 2-byte shorts, four chars, but one 8-byte double.
TEST(GeomArray, SpareElementsCoverFourBytes)
{
    EXPECT_EQ(vxGeom::Array<int>::ops.spare, 1);
    EXPECT_EQ(vxGeom::Array<double>::ops.spare, 1);
    EXPECT_EQ(vxGeom::Array<unsigned short>::ops.spare, 2);
    EXPECT_EQ(vxGeom::Array<char>::ops.spare, 4);
}

TEST(GeomArray, ResizeKeepsLeadingElements)
{
    vxGeom::Array<int> a;
    // Zero and negative sizes are both taken as empty, and an empty array has null data.
    a.resize(0);
    a.resize(-3);
    EXPECT_EQ(a.size(), 0);
    EXPECT_EQ(a.data(), nullptr);

    fill(a, 5);
    a.resize(8);
    ASSERT_EQ(a.size(), 8);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(a[i], i + 1);
    a.resize(2);
    ASSERT_EQ(a.size(), 2);
    EXPECT_EQ(a[0], 1);
    EXPECT_EQ(a[1], 2);

    a.resize(-3);
    EXPECT_EQ(a.size(), 0);
    EXPECT_EQ(a.data(), nullptr);
}

TEST(GeomArray, AssignmentCopiesDataAndHandlesEmptyAndSelf)
{
    vxGeom::Array<int> a, b;
    fill(a, 4);
    b = a;
    ASSERT_EQ(b.size(), 4);
    EXPECT_NE(b.data(), a.data());
    EXPECT_EQ(b[3], 4);

    // Self-assignment must not release the block before reading from it.
    a = a;
    EXPECT_EQ(a.size(), 4);
    EXPECT_EQ(a[2], 3);

    vxGeom::Array<int> empty;
    a = empty;
    EXPECT_EQ(a.size(), 0);
    EXPECT_EQ(a.data(), nullptr);
}

TEST(GeomArray, CopyConstructorCopiesSpareElementsToo)
{
    vxGeom::Array<unsigned short> a;
    fill(a, 3);
    // With two spare shorts on each side of three elements, indices -2 and 4 are the outermost
    // slots, so finding 77 and 88 in the copy shows that both spare ranges were copied.
    a.data()[-2] = 77;
    a.data()[4] = 88;
    vxGeom::Array<unsigned short> b(a);
    ASSERT_EQ(b.size(), 3);
    EXPECT_EQ(b[2], 3);
    EXPECT_EQ(b.data()[-2], 77);
    EXPECT_EQ(b.data()[4], 88);
}

TEST(GeomArray, SwapWithoutAllocatorsExchangesBlocks)
{
    vxGeom::Array<int> a, b;
    fill(a, 3);
    fill(b, 5);
    const int* aData = a.data();
    const int* bData = b.data();
    a.swap(b);
    EXPECT_EQ(a.data(), bData);
    EXPECT_EQ(b.data(), aData);
    EXPECT_EQ(a.size(), 5);
    EXPECT_EQ(b.size(), 3);
}

TEST(GeomArray, ConstructedElementsGrowByMoving)
{
    vxGeom::Array<vx::set<int>> sets;
    sets.resize(2);
    sets[0].insert(4);
    sets[1].insert(5);
    sets[1].insert(6);
    // Sets own memory of their own, so the two filled ones must survive the growth as objects, and
    // the new slots must be constructed as empty sets.
    sets.resize(40);
    EXPECT_EQ(sets[0].size(), 1);
    EXPECT_EQ(sets[1].size(), 2);
    EXPECT_TRUE(sets[39].empty());

    vxGeom::Array<vx::set<int>> copy;
    copy = sets;
    EXPECT_EQ(copy[1].count(6), 1);
    sets.resize(1);
    EXPECT_EQ(sets[0].count(4), 1);
}

TEST_F(MoveableFixture, StorageSizeIncludesSpareElements)
{
    vxGeom::Array<unsigned short> shorts;
    shorts.setAllocator(allocator);
    allocator->map();
    shorts.resize(10);
    // Ten elements plus two spare ones at each end make 14 shorts, or 28 bytes; ten chars with
    // four at each end make 18 bytes.
    EXPECT_EQ(bytesUnder(&shorts), 14u * 2u);

    vxGeom::Array<char> bytes;
    bytes.setAllocator(allocator);
    bytes.resize(10);
    EXPECT_EQ(bytesUnder(&bytes), 18u);
}

TEST_F(MoveableFixture, SetAllocatorMovesElements)
{
    vxGeom::Array<int> a;
    fill(a, 6);
    a.setAllocator(allocator);
    ASSERT_TRUE(holds(&a));
    EXPECT_EQ(a.getAllocator().get(), allocator.get());
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(a[i], i + 1);

    // Back to an own block: nothing stays under the array in the allocator.
    a.setAllocator(nullptr);
    EXPECT_FALSE(holds(&a));
    EXPECT_EQ(a[5], 6);

    // Setting the same allocator again keeps the data.
    a.setAllocator(allocator);
    a.setAllocator(allocator);
    EXPECT_EQ(a[5], 6);
}

TEST_F(MoveableFixture, SwapAcrossAllocatorsCopiesUnderEachOwnKey)
{
    vxGeom::Array<int> onAllocator, own;
    onAllocator.setAllocator(allocator);
    fill(onAllocator, 3);
    own.resize(5);
    for (int i = 0; i < 5; ++i)
        own[i] = 10 * i;

    onAllocator.swap(own);
    ASSERT_EQ(onAllocator.size(), 5);
    ASSERT_EQ(own.size(), 3);
    EXPECT_EQ(onAllocator[4], 40);
    EXPECT_EQ(own[2], 3);
    EXPECT_EQ(onAllocator.getAllocator().get(), allocator.get());
    EXPECT_FALSE(own.getAllocator());
    // Each array keeps its own allocator and only the contents trade places: five ints plus one
    // spare at each end are 7 * 4 = 28 bytes under onAllocator, and own adds no second record.
    EXPECT_EQ(bytesUnder(&onAllocator), 7u * 4u);
    EXPECT_EQ(allocator->allocations().size(), 1);
}

TEST_F(MoveableFixture, CopyLivesInSourceAllocator)
{
    vxGeom::Array<int> a;
    a.setAllocator(allocator);
    fill(a, 4);
    {
        vxGeom::Array<int> copy(a);
        EXPECT_TRUE(holds(&copy));
        EXPECT_EQ(copy[3], 4);
    }
    EXPECT_EQ(allocator->allocations().size(), 1);
}

TEST_F(MoveableFixture, AddressesOnlyWhileMapped)
{
    vxGeom::Array<int> a;
    a.setAllocator(allocator);
    fill(a, 4);  // a new chunk is mapped when made
    // Unmapping hides the address but keeps the record and contents, so data() is null until
    // map(), and element 3 then reads 4 again.
    allocator->unmap();
    EXPECT_EQ(allocator->get(&a), nullptr);
    EXPECT_EQ(a.data(), nullptr);
    allocator->map();
    ASSERT_NE(a.data(), nullptr);
    EXPECT_EQ(a[3], 4);

    int unknown = 0;
    allocator->free(&unknown);
    EXPECT_EQ(allocator->allocations().size(), 1);

    a.resize(0);  // keeps the record with size 0 until the array goes
    EXPECT_TRUE(holds(&a));
    EXPECT_EQ(bytesUnder(&a), 0u);
}

TEST(GeomMeshSequence, BuildsRunsAndCaches)
{
    // The middle run is empty, so runs 1 and 2 both start at point 3.
    vxGeom::MeshSequence s(vx::vector<vx::vector<int>>{{1, 2, 3}, {}, {4, 5, 6, 7}});
    ASSERT_EQ(s.getNumRuns(), 3);
    ASSERT_EQ(s.getNumPoints(), 7);
    EXPECT_EQ(s.mPoints[3], 4);

    s.computeStarts();
    ASSERT_EQ(s.mStarts.size(), 3);
    EXPECT_EQ(s.mStarts[0], s.mPoints.data());
    EXPECT_EQ(s.mStarts[1], s.mPoints.data() + 3);
    EXPECT_EQ(s.mStarts[2], s.mPoints.data() + 3);
    s.computeOffsets();
    EXPECT_EQ(s.mOffsets[2], 3);

    // A copy takes the points but not the caches: copied start pointers would still point into s.
    vxGeom::MeshSequence copy(s);
    EXPECT_EQ(copy.getNumPoints(), 7);
    EXPECT_EQ(copy.mStarts.size(), 0);
    EXPECT_EQ(copy.mOffsets.size(), 0);

    vxGeom::MeshSequence part;
    // Takes four points from point 3 and one run from run 2, which is the run 4 5 6 7.
    s.copySubsequence(part, 3, 4, 2, 1);
    EXPECT_EQ(part.getNumRuns(), 1);
    EXPECT_EQ(part.mLengths[0], 4);
    EXPECT_EQ(part.mPoints[0], 4);

    vxGeom::MeshSequenceShort room(6);
    EXPECT_EQ(room.getNumPoints(), 6);
    EXPECT_EQ(room.getNumRuns(), 1);
    EXPECT_EQ(room.mLengths[0], 0);
}

}  // namespace
