/*
 * Drives a one-dimensional follower and checks its samples, velocity and acceleration. count is
 * both the number of samples wanted and the number written: the first call only sets the position
 * and leaves 0 in it, so it must be set again before the next call.
 */
#include "Components/Geometry/alg/ballistic/vxGeomSmooth.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(vxGeomSmooth, FollowsTowardTheInputWithConstantJerk)
{
    vxGeom::Smooth follower(0.9f, 0.921f);
    float out[6];
    int count = 6;
    follower.smooth(0.0f, count, out);
    EXPECT_EQ(count, 0);

    count = 6;
    follower.smooth(10.0f, count, out);
    ASSERT_EQ(count, 6);
    // A constant jerk of 0.0418, summed three times, gives 1, 4, 10, 20, 35 and 56 times itself;
    // velocity ends at 21 times and acceleration at 6 times that value.
    const float first[] = {0.0418f, 0.1672f, 0.4180f, 0.8360f, 1.4630f, 2.3407f};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(out[i], first[i], 1e-4) << i;
    EXPECT_NEAR(follower.velocity(), 0.8778f, 1e-4);
    EXPECT_NEAR(follower.acceleration(), 0.2508f, 1e-4);

    follower.smooth(10.0f, count, out);
    // Acceleration now falls from 0.2508 by about 0.078 a sample, so the steps grow to 1.16 and
    // then shrink.
    const float second[] = {3.3912f, 4.5361f, 5.6975f, 6.7970f, 7.7567f, 8.4984f};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(out[i], second[i], 1e-3) << i;

    follower.smooth(10.0f, count, out);
    float peak = 0.0f;
    for (float v : out)
        peak = std::max(peak, v);
    EXPECT_NEAR(peak, 10.388f, 2e-3);

    for (int i = 0; i < 60; ++i)
        follower.smooth(10.0f, count, out);
    EXPECT_NEAR(out[5], 10.0f, 1e-3);
}

TEST(vxGeomSmooth, ZeroResponseOnlyCarriesExistingMotion)
{
    vxGeom::Smooth still(0.0f, 0.5f);
    float out[4];
    int count = 4;
    still.smooth(3.0f, count, out);
    // Left at 0 by the first call, count would ask for a jump to 100 instead of samples.
    count = 4;
    still.smooth(100.0f, count, out);
    for (float v : out)
        EXPECT_EQ(v, 3.0f);
    EXPECT_EQ(still.velocity(), 0.0f);
}

TEST(vxGeomSmooth, ZeroCountJumpsAndKeepsMotion)
{
    vxGeom::Smooth follower(0.9f, 0.921f);
    float out[6];
    int count = 6;
    follower.smooth(0.0f, count, out);
    count = 6;
    follower.smooth(10.0f, count, out);
    const float v = follower.velocity(), a = follower.acceleration();

    count = 0;
    follower.smooth(42.0f, count, out);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(follower.position(), 42.0f);
    EXPECT_EQ(follower.velocity(), v);
    EXPECT_EQ(follower.acceleration(), a);
}

}  // namespace
