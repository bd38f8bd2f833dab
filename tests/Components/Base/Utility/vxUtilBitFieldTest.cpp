/*
 * Checks a bit set of a given size that keeps a count of its set bits, along with its iterator and
 * its operators. Most checks turn the set into a list of indices through setBits and compare that
 * with the expected one. Several sizes end inside a word, so that stray bits past the size would
 * show up in counts, iteration or equality.
 */
#include "Components/Base/Utility/vxUtilBitField.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using vxUtil::BitField;
using vxUtil::BitIterator;

std::vector<int> setBits(const BitField& bits)
{
    std::vector<int> found;
    for (BitIterator it(bits); it.valid(); it.next())
        found.push_back(it.index());
    return found;
}

BitField withBits(int size, std::vector<int> indices)
{
    BitField bits(size);
    for (int i : indices)
        bits.setBit(i, true);
    return bits;
}

TEST(vxUtilBitField, CountFollowsEveryChange)
{
    BitField bits(40);
    bits.setBit(3, true);
    bits.setBit(35, true);
    // Setting a bit that is already set must not count it twice; below, clearing bit 4, which was
    // never set, must not lower the count.
    bits.setBit(3, true);
    EXPECT_EQ(bits.numBitsSet(), 2);
    EXPECT_TRUE(bits.getBit(35));
    EXPECT_EQ(setBits(bits), (std::vector<int>{3, 35}));
    bits.setBit(3, false);
    bits.setBit(4, false);
    EXPECT_EQ(bits.numBitsSet(), 1);

    bits.setAll();
    EXPECT_EQ(bits.numBitsSet(), 40);
    EXPECT_EQ(static_cast<int>(setBits(bits).size()), 40);  // bits past the size are not visited
    bits.recountSetBits();
    EXPECT_EQ(bits.numBitsSet(), 40);
    bits.resetAll();
    EXPECT_EQ(bits.numBitsSet(), 0);
    EXPECT_TRUE(setBits(bits).empty());

    // A negative size is refused and the old size of 40 stays, whereas the constructor turns one
    // into an empty set.
    bits.resizeAndReset(-1);
    EXPECT_EQ(bits.size(), 40);
    EXPECT_EQ(BitField(-3).size(), 0);
    EXPECT_TRUE(setBits(BitField()).empty());
}

TEST(vxUtilBitField, EqualityIgnoresBitsPastTheSize)
{
    BitField a(40);
    BitField b(40);
    a.setAll();
    b.setAll();
    b.setBit(39, false);
    EXPECT_FALSE(a == b);
    b.setBit(39, true);
    // Both sets were filled with setAll, and only b has this bit cleared. The stored words may now
    // differ beyond bit 39, and the comparison has to leave that part out.
    b.setBit(45, false);  // inside the last word, outside the set
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(BitField(40) == BitField(41));
}

TEST(vxUtilBitField, IteratorWalksWordsAndResets)
{
    // The indices lie on both sides of a multiple of 32 and at the first and last bit, where a
    // step from word to word could skip or repeat one.
    const BitField bits = withBits(100, {0, 31, 32, 64, 99});
    EXPECT_EQ(setBits(bits), (std::vector<int>{0, 31, 32, 64, 99}));
    BitIterator it(bits);
    it.next();
    it.next();
    EXPECT_EQ(it.index(), 32);
    it.reset();
    EXPECT_EQ(it.index(), 0);
}

TEST(vxUtilBitField, ExpressionsEvaluateWordByWord)
{
    const BitField a = withBits(70, {1, 2, 40, 69});
    const BitField b = withBits(70, {2, 3, 40});
    const BitField c = withBits(70, {3, 69});

    EXPECT_EQ(setBits(BitField(a & b)), (std::vector<int>{2, 40}));
    EXPECT_EQ(setBits(BitField(a | b)), (std::vector<int>{1, 2, 3, 40, 69}));
    EXPECT_EQ(setBits(BitField(a ^ b)), (std::vector<int>{1, 3, 69}));
    // The union is {1, 2, 3, 40, 69}, and taking out c = {3, 69} leaves {1, 2, 40}.
    EXPECT_EQ(setBits(BitField((a | b) & ~c)), (std::vector<int>{1, 2, 40}));

    const BitField notA(~a);
    EXPECT_EQ(notA.size(), 70);
    // 70 - 4 = 66: inverting also turns on the unused bits of the last word, and these must not be
    // counted.
    EXPECT_EQ(notA.numBitsSet(), 66);
    // Counts on the expression itself, without first storing it in a BitField.
    EXPECT_EQ((~a).numBitsSet(), 66);
    EXPECT_EQ(((a ^ b) | c).numBitsSet(), 3);

    BitField d = a;
    d &= b;
    EXPECT_EQ(d, BitField(a & b));
    d |= c;
    // After the two assignments d is {2, 40} joined with {3, 69}, hence 4 bits.
    EXPECT_EQ(d.numBitsSet(), 4);
}

}  // namespace
