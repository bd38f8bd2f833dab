/*
 * Drives engine timers and idle functions through the QTimers behind them, sending ticks by hand
 * so that most checks need no waiting. The fixture hands the test application to the timers, and
 * the application's list of context modes then shows how the handlers were run. Handlers here also
 * destroy the very timer or idle function that is calling them, which the timers have to survive.
 */
#include "Framework/Platform/Bridge/akTimers.h"

#include "Components/Base/OS/vxOSClock.h"
#include "akBridgeTestSupport.h"

#include <QTimer>
#include <QTimerEvent>

namespace {

using akSupport::Context;

/// Delivers one tick of the QTimer now, as the event loop would when its
/// interval has passed, without waiting for it.
void timersTick(QTimer& timer)
{
    QTimerEvent tick(timer.timerId());
    // sendEvent delivers before it returns, so the handlers have run by the next line and no event
    // loop is needed.
    QCoreApplication::sendEvent(&timer, &tick);
}

class TimersTest : public testing::Test {
protected:
    TimersTest()
    {
        timers.setApplication(*host.app);
        // Drops the modes recorded so far, so that a test can compare the whole list with its own
        // ticks.
        host.app->modes.clear();
    }

    // Declared before the timers, so it is destroyed after them and the application outlives its
    // timers.
    bridgetest::BridgeHost host;
    akTimers timers{vxOS::Clock::monotonic()};
};

TEST_F(TimersTest, EachTickFiresItsTimerInAnUndecidedContext)
{
    std::unique_ptr<akEV::Timer> timer = timers.create(0.05);
    QTimer* platform = akTimers::platformTimer(*timer);
    ASSERT_TRUE(platform);
    EXPECT_TRUE(platform->isActive());
    // The engine counts in seconds and QTimer in milliseconds: 0.05 becomes 50, and 0.8 in the
    // next test 800.
    EXPECT_EQ(platform->interval(), 50);
    EXPECT_TRUE(platform->isSingleShot() == false);

    int fired = 0;
    vxRTB::SignalClient client;
    struct Counter {
        int* fired;
        void onFired(akEV::Timer*) { ++*fired; }
    } counter{&fired};
    timer->sigFired.addCallback(new vxRTB::FunctionArgMember<akEV::Timer*, Counter>(&counter, &Counter::onFired),
                                client);
    timersTick(*platform);
    timersTick(*platform);
    EXPECT_EQ(fired, 2);
    EXPECT_EQ(host.app->modes, (std::vector<Context::Mode>{Context::Undecided, Context::Undecided}));
}

TEST_F(TimersTest, ATimerDeletedByItsOwnHandlerStops)
{
    std::unique_ptr<akEV::Timer> timer = timers.create(0.8);
    QTimer* platform = akTimers::platformTimer(*timer);
    vxRTB::SignalClient client;
    struct Deleter {
        std::unique_ptr<akEV::Timer>* timer;
        // Destroys the timer while its own signal is still being sent.
        void onFired(akEV::Timer*) { timer->reset(); }
    } deleter{&timer};
    timer->sigFired.addCallback(new vxRTB::FunctionArgMember<akEV::Timer*, Deleter>(&deleter, &Deleter::onFired),
                                client);
    EXPECT_EQ(platform->interval(), 800);
    timersTick(*platform);
    EXPECT_FALSE(timer);
    QCoreApplication::processEvents();
}

TEST_F(TimersTest, OneIdleTimerRunsWhileIdleFunctionsExist)
{
    EXPECT_FALSE(timers.idleTimer());
    std::unique_ptr<akEV::IdleFunction> first = timers.createIdleFunction();
    QTimer* idle = timers.idleTimer();
    ASSERT_TRUE(idle);
    EXPECT_EQ(idle->interval(), 0);
    std::unique_ptr<akEV::IdleFunction> second = timers.createIdleFunction();
    EXPECT_EQ(timers.idleTimer(), idle) << "one idle timer for all";

    int passes = 0;
    vxRTB::SignalClient client;
    struct Idler {
        int* passes;
        std::unique_ptr<akEV::IdleFunction>* first;
        std::unique_ptr<akEV::IdleFunction>* second;
        // Both functions erase themselves on their first pass.
        void onIdle(akEV::IdleFunction*)
        {
            ++*passes;
            first->reset();
            second->reset();
        }
    } idler{&passes, &first, &second};
    // Only the first function gets a callback, and it erases the second as well, so the pass has
    // to cope with functions vanishing under it.
    first->sigIdle.addCallback(new vxRTB::FunctionArgMember<akEV::IdleFunction*, Idler>(&idler, &Idler::onIdle),
                               client);
    timersTick(*idle);
    EXPECT_EQ(passes, 1);
    EXPECT_FALSE(timers.idleTimer()) << "stopped within the same pass";
    EXPECT_EQ(host.app->modes, (std::vector<Context::Mode>{Context::Transient}));

    std::unique_ptr<akEV::IdleFunction> again = timers.createIdleFunction();
    EXPECT_TRUE(timers.idleTimer());
    int loopPasses = 0;
    struct LoopIdler {
        int* passes;
        void onIdle(akEV::IdleFunction*) { ++*passes; }
    } loopIdler{&loopPasses};
    again->sigIdle.addCallback(
        new vxRTB::FunctionArgMember<akEV::IdleFunction*, LoopIdler>(&loopIdler, &LoopIdler::onIdle), client);
    // Two passes, not one, show that the idle timer keeps repeating.
    EXPECT_TRUE(bridgetest::processEventsUntil([&] { return loopPasses >= 2; })) << "the event loop runs it";
}

}  // namespace
