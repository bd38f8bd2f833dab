/*
 * Checks containment, clamping, wrapping and union of integer rectangles given as x, y, width,
 * height, where axis 0 is x and axis 1 is y.
 */
#include "Components/Base/Utility/vxUtilIntRange2d.h"

#include <gtest/gtest.h>

namespace {

using vxUtil::IntRange2d;

TEST(vxUtilIntRange2d, ContainClampWrap)
{
    // Upper ends are exclusive: x covers 0 to 9 and y covers 5 to 8.
    const IntRange2d r(0, 5, 10, 4);
    EXPECT_TRUE(r.contains(0, 0));
    EXPECT_FALSE(r.contains(0, 10));
    EXPECT_FALSE(r.contains(1, 4));
    EXPECT_TRUE(r.contains(1, 8));

    EXPECT_EQ(r.clamp(0, 15), 9);
    EXPECT_EQ(r.clamp(0, -2), 0);
    EXPECT_EQ(r.clamp(1, 6), 6);

    struct Case {
        int v;
        int wrapped;
    };
    // Periodic everywhere, also far before the origin.
    for (const Case& c : {Case{-3, 7}, Case{23, 3}, Case{10, 0}, Case{-10, 0}, Case{-23, 7}, Case{5, 5}})
        EXPECT_EQ(r.wrap(0, c.v), c.wrapped) << c.v;
    EXPECT_EQ(r.wrap(1, 3), 7);
    EXPECT_EQ(IntRange2d(2, 0, 0, 0).wrap(0, 9), 2);  // empty: no division by zero
}

TEST(vxUtilIntRange2d, IncludeGrowsToHoldBoth)
{
    IntRange2d r(2, 3, 4, 5);
    // In x the union runs from -1 to 6, hence width 7; in y from 3 to 14, hence height 11.
    r.include(IntRange2d(-1, 4, 2, 10));
    EXPECT_EQ(r, IntRange2d(-1, 3, 7, 11));
}

}  // namespace
