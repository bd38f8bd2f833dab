/*
 * Checks rectangle packing in both forms: one picks a bin and returns it, the other takes a given
 * bin and returns the area that found no place. Both write the new origins into the vector passed
 * in. Exact layouts are compared for small inputs, while the mixed case uses expectPacked to test
 * the properties any valid layout has.
 */
#include "Components/Base/Utility/vxUtilRectPack.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {

using vxUtil::IntRange2d;

// Ranges are half-open, so rectangles that merely share an edge do not overlap.
bool overlap(const IntRange2d& a, const IntRange2d& b)
{
    return a.x() < b.x() + b.width() && b.x() < a.x() + a.width() && a.y() < b.y() + b.height() &&
           b.y() < a.y() + a.height();
}

// Every rectangle inside the bin, none overlapping, sizes kept.
void expectPacked(const vx::vector<IntRange2d>& rects, const vx::vector<IntRange2d>& sizes, const IntRange2d& bin)
{
    // The loop indexes both vectors with one counter, so a size mismatch must leave the helper
    // here.
    ASSERT_EQ(rects.size(), sizes.size());
    for (int i = 0; i < rects.size(); ++i) {
        EXPECT_EQ(rects[i].width(), sizes[i].width());
        EXPECT_EQ(rects[i].height(), sizes[i].height());
        EXPECT_GE(rects[i].x(), bin.x());
        EXPECT_GE(rects[i].y(), bin.y());
        EXPECT_LE(rects[i].x() + rects[i].width(), bin.x() + bin.width()) << i;
        EXPECT_LE(rects[i].y() + rects[i].height(), bin.y() + bin.height()) << i;
        for (int j = 0; j < i; ++j)
            EXPECT_FALSE(overlap(rects[i], rects[j])) << i << " and " << j;
    }
}

TEST(vxUtilRectPack, FourSquaresFillAPowerOfTwoBin)
{
    vx::vector<IntRange2d> rects(4, IntRange2d(0, 0, 4, 4));
    // The areas add up to 4 * 16 = 64, exactly 8 x 8, so no gap is possible. The origins are
    // compared as a set because which square lands where does not matter.
    EXPECT_EQ(vxUtil::pack(rects, true), IntRange2d(0, 0, 8, 8));
    std::set<std::pair<int, int>> origins;
    for (const IntRange2d& r : rects)
        origins.insert({r.x(), r.y()});
    EXPECT_EQ(origins, (std::set<std::pair<int, int>>{{0, 0}, {0, 4}, {4, 0}, {4, 4}}));
}

TEST(vxUtilRectPack, BinTooSmallReportsTheAreaLeftOver)
{
    vx::vector<IntRange2d> rects{IntRange2d(7, 7, 5, 5), IntRange2d(7, 7, 2, 3)};
    // The 2 x 3 would fit by itself, yet it counts as left over beside the 5 x 5, and both keep
    // their old origins.
    EXPECT_EQ(vxUtil::pack(rects, IntRange2d(0, 0, 4, 4)), 25 + 6);
    EXPECT_EQ(rects[0], IntRange2d(7, 7, 5, 5));
    EXPECT_EQ(rects[1], IntRange2d(7, 7, 2, 3));

    vx::vector<IntRange2d> some{IntRange2d(0, 0, 3, 3), IntRange2d(0, 0, 3, 3), IntRange2d(0, 0, 1, 1)};
    // One 3 x 3 is placed at the bin's own origin. The second does not fit beside it, and the 1 x
    // 1 is counted with it, giving 9 + 1.
    EXPECT_EQ(vxUtil::pack(some, IntRange2d(10, 20, 4, 4)), 9 + 1);
    EXPECT_EQ(some[0], IntRange2d(10, 20, 3, 3));
}

TEST(vxUtilRectPack, MixedSizesPackWithoutOverlap)
{
    vx::vector<IntRange2d> sizes;
    // Widths cycle through 1 to 13 and heights through 1 to 11. The pair repeats after 143 steps,
    // so all 60 sizes differ.
    for (int i = 0; i < 60; ++i)
        sizes.push_back(IntRange2d(0, 0, 1 + (i * 7) % 13, 1 + (i * 5) % 11));
    sizes.push_back(IntRange2d(0, 0, 40, 2));  // one long strip

    for (bool powerOfTwo : {true, false}) {
        vx::vector<IntRange2d> rects = sizes;
        const IntRange2d bin = vxUtil::pack(rects, powerOfTwo);
        EXPECT_EQ(bin.x(), 0);
        EXPECT_EQ(bin.y(), 0);
        if (powerOfTwo) {
            // Clearing the lowest set bit leaves 0 for a power of two.
            EXPECT_EQ(bin.width() & (bin.width() - 1), 0);
            EXPECT_EQ(bin.height() & (bin.height() - 1), 0);
        } else {
            EXPECT_EQ(bin.width(), bin.height());
        }
        expectPacked(rects, sizes, bin);
    }
}

TEST(vxUtilRectPack, DegenerateInput)
{
    vx::vector<IntRange2d> none;
    EXPECT_EQ(vxUtil::pack(none, true), IntRange2d());
    vx::vector<IntRange2d> flat{IntRange2d(0, 0, 0, 5), IntRange2d(0, 0, 3, 3)};
    const IntRange2d bin = vxUtil::pack(flat, false);
    // The rectangle without width has height 5 but does not enlarge the bin.
    EXPECT_EQ(bin, IntRange2d(0, 0, 3, 3));
}

}  // namespace
