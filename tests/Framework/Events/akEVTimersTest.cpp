/*
 * Tests the timer service in virtual time, both its idle functions and its interval timers.
 * Handlers are connected by signal and run inside runIdlePass or advance, so the tests can let
 * them create or delete functions and timers in the middle of a pass or tick. The main rules are
 * that an idle function made during a pass waits for the next one, that a deleted one is no longer
 * called, and that ticks come at exact times in a fixed order. The service has to outlive the
 * functions and timers made from it, so each test declares it first.
 */
#include "Framework/Events/akEVTimers.h"
#include "Framework/Events/akEVVirtualTimers.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Components/Base/OS/vxOSStopWatch.h"
#include "Framework/Support/akSupportTestController.h"

namespace {

// Counts the platform calls on top of the virtual service.
struct CountingTimers : akEV::VirtualTimers {
    int created = 0;
    int erased = 0;
    // Called for every idle function created, while the erase call below comes only when the last
    // one is gone, so the two counts need not match. Both must forward to the base class, which
    // keeps track of whether the idle timer runs.
    void onCreateIdleFunction() override
    {
        ++created;
        VirtualTimers::onCreateIdleFunction();
    }
    void onEraseIdleFunction() override
    {
        ++erased;
        VirtualTimers::onEraseIdleFunction();
    }
};

// An owner of idle functions whose handlers can delete or create others.
struct IdleOwner {
    explicit IdleOwner(akEV::Timers& t) : timers(t) {}

    akEV::Timers& timers;
    std::vector<std::unique_ptr<akEV::IdleFunction>> functions;
    std::string log;
    vxRTB::SignalClient client;
    bool deleteSelf = false;
    bool createOne = false;

    akEV::IdleFunction* add()
    {
        functions.push_back(timers.createIdleFunction());
        // The raw pointer stays valid when the vector grows, since growth moves the owning
        // pointers and not the functions themselves.
        akEV::IdleFunction* f = functions.back().get();
        f->sigIdle.addCallback(new vxRTB::FunctionArgMember<akEV::IdleFunction*, IdleOwner>(this, &IdleOwner::onIdle),
                               client);
        return f;
    }
    void remove(akEV::IdleFunction* f)
    {
        for (auto& owned : functions)
            if (owned.get() == f)
                owned.reset();
    }
    int index(akEV::IdleFunction* f) const
    {
        for (size_t i = 0; i < functions.size(); ++i)
            if (functions[i].get() == f)
                return int(i);
        return -1;
    }
    void onIdle(akEV::IdleFunction* f)
    {
        // The index is looked up before any deletion; afterwards the slot is empty and the result
        // would be -1.
        log += std::to_string(index(f)) + " ";
        if (createOne) {
            // Cleared before the call so that a single extra function is made, and not one more in
            // each later pass.
            createOne = false;
            add();
        }
        if (deleteSelf)
            remove(f);
    }
};

TEST(Timers, AnIdleFunctionDeletingItselfLeavesAtTheEndOfThePass)
{
    CountingTimers timers;
    IdleOwner owner(timers);
    owner.add();
    EXPECT_TRUE(timers.idleTimerRunning());
    owner.deleteSelf = true;
    // The handler destroys the very function whose signal is being sent. The pass still counts as
    // having run, and the next one returns false because nothing is left.
    EXPECT_TRUE(timers.runIdlePass());
    EXPECT_EQ(owner.log, "0 ");
    EXPECT_EQ(timers.erased, 1);
    EXPECT_FALSE(timers.idleTimerRunning());
    EXPECT_FALSE(timers.runIdlePass());
}

TEST(Timers, AFunctionMadeDuringAPassJoinsTheNextPass)
{
    CountingTimers timers;
    IdleOwner owner(timers);
    owner.add();
    owner.createOne = true;
    timers.runIdlePass();
    EXPECT_EQ(owner.log, "0 ");
    owner.log.clear();
    timers.runIdlePass();
    // Only the length is checked, because address order is not predictable: "0 1 " and "1 0 " are
    // both valid and have 4 characters.
    EXPECT_EQ(owner.log.size(), 4u);  // both, in address order
    EXPECT_EQ(timers.created, 2);     // every creation tells the platform
    EXPECT_EQ(timers.erased, 0);
}

TEST(Timers, DeletingOutsideAPassErasesAtOnce)
{
    CountingTimers timers;
    IdleOwner owner(timers);
    akEV::IdleFunction* first = owner.add();
    akEV::IdleFunction* second = owner.add();
    owner.remove(first);
    EXPECT_EQ(timers.erased, 0);
    timers.runIdlePass();
    EXPECT_EQ(owner.log, "1 ");
    owner.remove(second);
    EXPECT_EQ(timers.erased, 1);
    EXPECT_FALSE(timers.idleTimerRunning());
}

TEST(Timers, AHandlerMayDeleteAFunctionNotYetCalled)
{
    CountingTimers timers;
    IdleOwner owner(timers);
    owner.add();
    owner.add();
    // Whichever runs first deletes both; the other is skipped.
    struct Killer {
        IdleOwner* owner;
        std::string* log;
        void onIdle(akEV::IdleFunction* f)
        {
            *log += "k";
            // Empties each slot except that of the running function, so the caller survives and
            // the other must not be called later in the same pass.
            for (auto& owned : owner->functions)
                if (owned.get() != f)
                    owned.reset();
        }
    } killer{&owner, &owner.log};
    vxRTB::SignalClient client;
    for (auto& f : owner.functions)
        f->sigIdle.addCallback(new vxRTB::FunctionArgMember<akEV::IdleFunction*, Killer>(&killer, &Killer::onIdle),
                               client);
    timers.runIdlePass();
    // Only the letter k is counted, because the handler of IdleOwner writes an index to the same
    // log.
    EXPECT_EQ(std::count(owner.log.begin(), owner.log.end(), 'k'), 1);
    EXPECT_TRUE(timers.idleTimerRunning());  // the first still exists
}

struct TickLog {
    explicit TickLog(akEV::VirtualTimers& t) : timers(&t) {}

    akEV::VirtualTimers* timers;
    std::vector<double> ticks;
    std::unique_ptr<akEV::Timer> own;
    // With 0 the timer is never stopped, as the count is at least 1 when compared.
    int stopAfter = 0;
    void onFired(akEV::Timer*)
    {
        ticks.push_back(timers->now());
        if (int(ticks.size()) == stopAfter)
            own.reset();
    }
};

TEST(VirtualTimers, TicksFallAtExactMultiplesOfTheInterval)
{
    akEV::VirtualTimers timers;
    TickLog log(timers);
    vxRTB::SignalClient client;
    log.own = timers.create(0.05);
    log.own->sigFired.addCallback(new vxRTB::FunctionArgMember<akEV::Timer*, TickLog>(&log, &TickLog::onFired), client);
    log.stopAfter = 5;
    timers.advance(0.2);
    // The comparison is exact. Adding 0.05 three times in doubles gives 0.15000000000000002 and
    // not 0.15, so the service cannot get by with a plain running sum.
    EXPECT_EQ(log.ticks, (std::vector<double>{0.05, 0.1, 0.15, 0.2}));
    EXPECT_EQ(timers.now(), 0.2);

    // A stopwatch on the service's clock reads the same exact time.
    vxOS::StopWatch watch(timers.clock());
    watch.start();
    // Time goes on to 1.2 s, but the tick at 0.25 s is the fifth and resets the owning pointer, so
    // no later tick may reach the log.
    timers.advance(1.0);  // the fifth tick deletes the timer from its own handler
    EXPECT_EQ(log.ticks.size(), 5u);
    EXPECT_EQ(timers.numTimers(), 0);
    EXPECT_EQ(watch.check(), 1.0);
}

TEST(VirtualTimers, TicksOfSeveralTimersComeInTimeOrder)
{
    akEV::VirtualTimers timers;
    std::string order;
    struct Named {
        std::string* order;
        char name;
        void onFired(akEV::Timer*) { *order += name; }
    } a{&order, 'a'}, b{&order, 'b'};
    vxRTB::SignalClient client;
    auto slow = timers.create(0.3);
    auto fast = timers.create(0.1);
    slow->sigFired.addCallback(new vxRTB::FunctionArgMember<akEV::Timer*, Named>(&a, &Named::onFired), client);
    fast->sigFired.addCallback(new vxRTB::FunctionArgMember<akEV::Timer*, Named>(&b, &Named::onFired), client);
    timers.advance(0.6);
    // The fast timer ticks six times and the slow one twice. At 0.3 s both are due, and slow comes
    // first because it was created first, which gives "bba" and then "b".
    EXPECT_EQ(order, "bbabbbab");  // at 0.3 and 0.6 the older timer first
}

TEST(VirtualTimers, OpenThePlatformsContextsAroundTicksAndIdlePasses)
{
    TestController controller;
    akEV::VirtualTimers timers(&controller);
    auto timer = timers.create(1.0);
    timers.advance(1.0);
    // No handler is connected to the timer, yet the tick is still enclosed in a context. Ticks use
    // Undecided and idle passes Transient, each closed again before the call returns.
    EXPECT_EQ(controller.log, "begin Undecided depth 1; end Undecided depth 1; ");
    controller.log.clear();
    auto idle = timers.createIdleFunction();
    timers.runIdlePass();
    EXPECT_EQ(controller.log, "begin Transient depth 1; end Transient depth 1; ");
}

}  // namespace
