/*
 * Checks rounding up to a power of two and the matching test in one table. Input below 1 gives 1,
 * input above 1 << 30 gives INT_MAX, and isPower is true in the rows where the ceiling equals n,
 * INT_MAX included.
 */
#include "Components/Base/Utility/vxUtilPowerOfTwo.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(vxUtilPowerOfTwo, CeilingAndTest)
{
    struct Case {
        int n;
        int ceiling;
        bool isPower;
    };
    const Case cases[] = {
        {INT_MIN, 1, false},
        {-5, 1, false},
        {0, 1, false},
        {1, 1, true},
        {2, 2, true},
        {3, 4, false},
        {1024, 1024, true},
        {1025, 2048, false},
        {1 << 30, 1 << 30, true},
        {(1 << 30) + 1, INT_MAX, false},
        {INT_MAX, INT_MAX, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vxUtil::ceilPowerOfTwo(c.n), c.ceiling) << c.n;
        EXPECT_EQ(vxUtil::isPowerOfTwo(c.n), c.isPower) << c.n;
    }
}

}  // namespace
