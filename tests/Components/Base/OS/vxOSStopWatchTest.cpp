/*
 * Checks a stop watch that adds up the seconds between start and stop over several runs, and the
 * sleep function used to time it. Real sleeps only give bounds, while a clock set by hand allows
 * exact results.
 */
#include "Components/Base/OS/vxOSStopWatch.h"
#include "Components/Base/OS/vxOSClock.h"
#include "Components/Base/OS/vxOSSleep.h"

#include <gtest/gtest.h>

namespace {

using vxOS::StopWatch;

TEST(StopWatch, AddsUpTheIntervalsItRuns)
{
    StopWatch watch;
    EXPECT_EQ(watch.check(), 0.0);
    EXPECT_EQ(watch.stop(), 0.0);

    watch.start();
    vxOS::sleep(20);
    EXPECT_GE(watch.check(), 0.020);
    const double first = watch.stop();
    EXPECT_GE(first, 0.020);
    EXPECT_EQ(watch.check(), first);  // stopped: the total alone
    EXPECT_EQ(watch.stop(), first);   // a second stop adds nothing

    watch.start();
    vxOS::sleep(10);
    const double both = watch.stop();
    EXPECT_GE(both, first + 0.010);

    // clear answers the total it discards.
    EXPECT_EQ(watch.clear(), both);
    EXPECT_EQ(watch.check(), 0.0);
}

TEST(StopWatch, RestartDiscardsTheRunningInterval)
{
    StopWatch outer;
    StopWatch watch;
    outer.start();
    watch.start();
    vxOS::sleep(30);
    watch.start();
    const double second = watch.stop();
    // outer also covers the 30 ms before the restart, so it must be ahead by about that much; 1 ms
    // is left as slack.
    EXPECT_LT(second, outer.stop() - 0.029);
}

struct ManualClock : vxOS::Clock {
    timespec time{};
    timespec now() const override { return time; }
};

TEST(StopWatch, ReadsTheClockItIsGivenToTheNanosecond)
{
    ManualClock clock;
    clock.time = {0, 900000000};
    StopWatch watch(clock);
    watch.start();
    clock.time = {1, 100000000};
    // Across a second's boundary the interval is still exactly 0.2 s.
    EXPECT_EQ(watch.check(), 0.2);
    // From 0.9 s to 3.0 s is 2.1 s; the check in between did not end the interval.
    clock.time = {3, 0};
    EXPECT_EQ(watch.stop(), 2.1);
}

TEST(Sleep, SuspendsForTheMillisecondsAndNotForLessThanNone)
{
    StopWatch watch;
    watch.start();
    vxOS::sleep(1050);  // whole seconds and the rest
    EXPECT_GE(watch.stop(), 1.050);

    watch.clear();
    watch.start();
    vxOS::sleep(0);
    vxOS::sleep(-5);
    // The wide bound tolerates a slow machine and still catches a negative time taken as a huge
    // one.
    EXPECT_LT(watch.stop(), 0.5);
}

}  // namespace
