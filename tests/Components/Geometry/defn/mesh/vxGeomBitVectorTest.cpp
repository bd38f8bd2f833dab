/*
 * Checks a bit set that keeps a count of its set bits, and a grouping of items into sets packed in
 * one item array with an offset per set. Both are driven through small literal inputs, covering
 * repeats, empty objects and swaps.
 */
#include "Components/Geometry/defn/mesh/vxGeomBitVector.h"
#include "Components/Geometry/defn/mesh/vxGeomArrayOfSets.h"

#include <gtest/gtest.h>

#include <vector>

TEST(GeomBitVector, WordsAndSizeInBytes)
{
    struct Case {
        int bits, words, bytes;
    };
    // A non-empty vector has bits / 32 + 1 words, so 32 bits already take two. The size is 16
    // bytes up to one word and 4 more per further word: 64 bits make 3 words and 24 bytes.
    for (const Case& c :
         {Case{0, 0, 16}, Case{1, 1, 16}, Case{31, 1, 16}, Case{32, 2, 20}, Case{63, 2, 20}, Case{64, 3, 24}}) {
        vxGeom::BitVector v(c.bits);
        EXPECT_EQ(v.getNumWords(), c.words) << c.bits;
        EXPECT_EQ(v.getSizeInBytes(), c.bytes) << c.bits;
    }
    EXPECT_EQ(vxGeom::BitVector(0).getWords(), nullptr);
}

TEST(GeomBitVector, SetBitsCountsNewBitsOnly)
{
    vxGeom::BitVector v(40);
    const int first[] = {3, 35, 3};
    v.setBits(3, first);
    EXPECT_EQ(v.getNumSet(), 2);
    EXPECT_TRUE(v.test(3));
    EXPECT_TRUE(v.test(35));
    EXPECT_FALSE(v.test(4));
    // Bit 35 lies in word 35 / 32 = 1 at position 35 % 32 = 3.
    EXPECT_EQ(v.getWords()[1], 1u << 3);

    const int again[] = {35};
    v.setBits(1, again);
    v.setBits(0, again);
    v.setBits(-1, again);
    EXPECT_EQ(v.getNumSet(), 2);

    vxGeom::BitVector copy(v);
    vxGeom::BitVector assigned;
    assigned = v;
    for (const vxGeom::BitVector* c : {&copy, &assigned}) {
        EXPECT_EQ(c->getNumBits(), 40);
        EXPECT_EQ(c->getNumSet(), 2);
        EXPECT_TRUE(c->test(35));
    }
    assigned = assigned;
    EXPECT_TRUE(assigned.test(3));

    v.clearBits();
    EXPECT_EQ(v.getNumSet(), 0);
    EXPECT_FALSE(v.test(3));
}

TEST(GeomBitVector, ResizeAndSwapAndEmpty)
{
    vxGeom::BitVector v(10);
    const int bits[] = {1, 9};
    v.setBits(2, bits);
    // Resizing clears the bits, even when the size stays the same.
    v.resize(10);
    EXPECT_EQ(v.getNumSet(), 0);
    EXPECT_FALSE(v.test(9));

    vxGeom::BitVector other(100);
    v.setBits(2, bits);
    v.swap(other);
    EXPECT_EQ(v.getNumBits(), 100);
    EXPECT_EQ(other.getNumSet(), 2);
    EXPECT_TRUE(other.test(1));

    vxGeom::BitVector empty;
    empty.clearBits();
    EXPECT_EQ(empty.getNumBits(), 0);
    v.resize(0);
    EXPECT_EQ(v.getWords(), nullptr);
}

TEST(GeomArrayOfSets, AssignFromPairsKeepsPairOrderWithinSets)
{
    const int pairs[] = {2, 7, 0, 5, 2, 1, 0, 9};
    vxGeom::ArrayOfSets sets;
    sets.assignFromPairs(3, 4, pairs);
    // The pairs are (set, item): (2,7), (0,5), (2,1), (0,9). Offsets hold only starts, so set 1 is
    // empty because set 2 starts at the same place, and the last set ends at the item count: 4 - 2
    // = 2 items.
    EXPECT_EQ(std::vector<int>(sets.mOffsets.begin(), sets.mOffsets.end()), (std::vector<int>{0, 2, 2}));
    EXPECT_EQ(std::vector<int>(sets.mItems.begin(), sets.mItems.end()), (std::vector<int>{5, 9, 7, 1}));
    EXPECT_EQ(sets.setSize(1), 0);
    EXPECT_EQ(sets.setSize(2), 2);
    EXPECT_EQ(sets.computeMaxSetSize(), 2);

    vxGeom::ArrayOfSets none;
    none.assignFromPairs(4, 0, nullptr);
    EXPECT_EQ(none.getNumSets(), 4);
    EXPECT_EQ(none.getNumItems(), 0);
    for (int s = 0; s < 4; ++s)
        EXPECT_EQ(none.mOffsets[s], 0);
    EXPECT_EQ(none.computeMaxSetSize(), 0);
    EXPECT_EQ(vxGeom::ArrayOfSets().computeMaxSetSize(), 0);

    none.swap(sets);
    EXPECT_EQ(none.getNumItems(), 4);
    EXPECT_EQ(sets.getNumSets(), 4);
}
