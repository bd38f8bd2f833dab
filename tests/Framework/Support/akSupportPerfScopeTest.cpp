/*
 * Checks that a scope charges time to one stopwatch at a time: charging another code stops the
 * previous watch, and the scope's end stops the last one.
 */
#include "Framework/Support/akSupportPerfScope.h"

#include <gtest/gtest.h>

namespace {

// The stopwatch runs while its total keeps growing between two checks.
bool isRunning(akSupport::PerformanceCode code)
{
    const vxOS::StopWatch& watch = akSupport::performanceStopWatch(code);
    const double first = watch.check();
    // Two checks may fall within one clock tick, so it tries up to a million times before calling
    // the watch stopped.
    for (int i = 0; i < 1000000; ++i)
        if (watch.check() > first)
            return true;
    return false;
}

TEST(PerfScope, ChargesOneCodeAtATime)
{
    {
        akSupport::PerfScope scope;
        EXPECT_FALSE(isRunning(4));
        scope.charge(4);
        EXPECT_TRUE(isRunning(4));
        const double before = akSupport::performanceStopWatch(4).check();
        scope.charge(4);  // the same code: not interrupted
        EXPECT_GE(akSupport::performanceStopWatch(4).check(), before);
        EXPECT_TRUE(isRunning(4));

        scope.charge(5);
        EXPECT_FALSE(isRunning(4));
        EXPECT_TRUE(isRunning(5));
        scope.charge(akSupport::kNoPerformanceCode);
        EXPECT_FALSE(isRunning(5));
        // Left charged on purpose, so that only the scope's destructor can stop it.
        scope.charge(6);
    }
    EXPECT_FALSE(isRunning(6));
    EXPECT_GT(akSupport::performanceStopWatch(6).check(), 0.0);
}

}  // namespace
