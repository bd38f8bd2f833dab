/*
 * Checks how animation intervals and attribute watchers follow their manager's frame time, using a
 * virtual clock so that each expected value is exact. Intervals take their start from the clock
 * but are evaluated at the frame time, which stands still until preUpdate or an idle pass moves
 * it. Tests therefore advance the clock first and then run a frame. Watchers append letters to a
 * log, so one string shows both which signals came and in what order.
 */
#include "Framework/Animation/akANMAttributeWatcher.h"
#include "Framework/Animation/akANMInterval.h"
#include "Framework/Animation/akANMManager.h"

#include <string>

#include <gtest/gtest.h>

#include "Framework/Events/akEVTestSupport.h"

namespace {

// The clock runs on the virtual timer service: advance() is the time that
// passes, frame() one operation of the call stack.
class AnimationTest : public ::testing::Test {
protected:
    void advance(double seconds) { services.timers.advance(seconds); }
    // Runs the three phases in the order an operation does; the result is postUpdate's, true while
    // another frame is due.
    bool frame()
    {
        manager.preUpdate();
        manager.preExecute();
        return manager.postUpdate();
    }

    // Declared before the manager so that the virtual services exist when it is constructed and
    // outlast its destruction.
    akEVTest::VirtualTimeServices services;
    akANM::Manager manager;
};

TEST_F(AnimationTest, AnIntervalRunsFromZeroToOneFromTheMomentItIsMade)
{
    // The frame time stays at 9.5 while the clock reaches 10, so the interval starts ahead of its
    // frame: (9.5 - 10) / 2 would be negative, yet it reads 0. At 11 it gives 1 / 2, and at 12.5
    // the 1.25 is held at 1.
    advance(9.5);
    manager.preUpdate();
    advance(0.5);
    const vx::Reference<akANM::Interval> interval = new akANM::Interval(manager, 2, false);
    EXPECT_EQ(interval->startTime(), 10.0);
    // Made during an operation: 0 until the next frame.
    EXPECT_EQ(manager.frameTime(), 9.5);
    EXPECT_EQ(interval->evaluate(), 0.0);
    EXPECT_TRUE(interval->dynamic());
    advance(1);
    manager.preUpdate();
    EXPECT_EQ(interval->evaluate(), 0.5);
    advance(1.5);
    manager.preUpdate();
    EXPECT_EQ(interval->evaluate(), 1.0);
    EXPECT_FALSE(interval->dynamic());
}

TEST_F(AnimationTest, ALoopingIntervalStartsOverAndNeverStops)
{
    advance(10);
    manager.preUpdate();
    const vx::Reference<akANM::Interval> interval = new akANM::Interval(manager, 2, true);
    // 4.5 s over a 2 s period is 2.25 rounds, of which the fraction 0.25 remains.
    advance(4.5);
    manager.preUpdate();
    EXPECT_EQ(interval->evaluate(), 0.25);
    EXPECT_TRUE(interval->dynamic());
}

TEST_F(AnimationTest, AnIntervalOfNoDurationIsOverWhenItStarts)
{
    const vx::Reference<akANM::Interval> interval = new akANM::Interval(manager, 0, false);
    EXPECT_EQ(interval->evaluate(), 1.0);
    EXPECT_FALSE(interval->dynamic());
}

TEST_F(AnimationTest, TheIdleFunctionLivesWhileAnIntervalMoves)
{
    EXPECT_FALSE(services.timers.idleTimerRunning());
    const vx::Reference<akANM::Interval> interval = new akANM::Interval(manager, 1, false);
    EXPECT_TRUE(services.timers.idleTimerRunning());
    advance(0.3);
    services.timers.runIdlePass();  // the clock moves on idle passes
    EXPECT_EQ(manager.frameTime(), 0.3);
    EXPECT_EQ(interval->evaluate(), 0.3);
    EXPECT_TRUE(manager.postUpdate());
    advance(0.7);
    EXPECT_FALSE(frame());
    EXPECT_FALSE(services.timers.idleTimerRunning());
}

struct WatchLog {
    std::string text;
    vx::Reference<akANM::AttributeWatcher> released;  // let go from the end handler
    void onAnimate(akANM::AttributeWatcher*) { text += "a"; }
    void onAnimEnd(akANM::AttributeWatcher*)
    {
        text += "E";
        // This may drop the last reference while the watcher is still signalling, so the handler
        // must not touch the watcher afterwards.
        released.reset();
    }
};

// The callbacks keep the log's address, so the log must stay in place while the watcher can
// signal.
vx::Reference<akANM::AttributeWatcher> watch(akANM::Manager& manager, WatchLog& log, vxRTB::SignalClient& client)
{
    vx::Reference<akANM::AttributeWatcher> watcher = new akANM::AttributeWatcher(manager);
    watcher->sigAnimate.addCallback(
        new vxRTB::FunctionArgMember<akANM::AttributeWatcher*, WatchLog>(&log, &WatchLog::onAnimate), client);
    watcher->sigAnimEnd.addCallback(
        new vxRTB::FunctionArgMember<akANM::AttributeWatcher*, WatchLog>(&log, &WatchLog::onAnimEnd), client);
    return watcher;
}

TEST_F(AnimationTest, AWatcherAnimatesEveryFrameAndEndsOnceWithTheLastFrameDrawn)
{
    EXPECT_FALSE(manager.preExecute());  // nothing listens
    WatchLog log;
    vxRTB::SignalClient client;
    log.released = watch(manager, log, client);
    // Only intervals made between start and stop belong to the watcher; the 0.25 s one made after
    // stop neither delays its end nor triggers it.
    log.released->start(true);
    const vx::Reference<akANM::Interval> interval = new akANM::Interval(manager, 0.5, false);
    log.released->stop();
    const vx::Reference<akANM::Interval> unwatched = new akANM::Interval(manager, 0.25, false);

    advance(0.25);
    EXPECT_TRUE(frame());
    EXPECT_EQ(log.text, "a");
    advance(0.25);
    // Every interval has ended: the watcher ends, and this frame is still drawn.
    EXPECT_TRUE(frame());
    EXPECT_EQ(log.text, "aE");
    EXPECT_FALSE(log.released);  // the handler let it go
    EXPECT_TRUE(services.timers.idleTimerRunning());
    advance(0.25);
    EXPECT_FALSE(frame());
    EXPECT_FALSE(services.timers.idleTimerRunning());
    EXPECT_EQ(log.text, "aE");
}

TEST_F(AnimationTest, AWatcherWhoseIntervalsWereDestroyedNeverEnds)
{
    WatchLog log;
    vxRTB::SignalClient client;
    const vx::Reference<akANM::AttributeWatcher> watcher = watch(manager, log, client);
    watcher->start(true);
    vx::Reference<akANM::Interval> interval = new akANM::Interval(manager, 0.5, false);
    watcher->stop();
    // This frame logs the single "a"; at 1.1 s the interval would be past its 0.5 s, but
    // destroying it brings no "E".
    advance(0.1);
    frame();
    interval.reset();
    advance(1);
    EXPECT_FALSE(frame());
    EXPECT_EQ(log.text, "a");
}

}  // namespace
