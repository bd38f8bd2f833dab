/*
 * Runs threads in both forms, one calling a plain function with a data pointer and one firing a
 * signal whose callbacks were connected beforehand. Both start() and wait() answer with an error
 * whose code is 0 on success and 2 when the call does not fit the thread's present state. What a
 * new thread writes is read only after wait() or a gate has ordered the two threads.
 */
#include "Components/Base/Thread/vxThreadThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include <signal.h>

#include "vxThreadTestGate.h"

namespace {

using vxThread::Thread;
using vxThreadTest::Gate;

struct Recorded {
    std::thread::id id;
    Gate done;
};

void recordThread(void* data)
{
    Recorded& run = *static_cast<Recorded*>(data);
    // Stored before the gate opens, so whoever finds the gate open also sees the id.
    run.id = std::this_thread::get_id();
    run.done.open();
}

TEST(vxThreadThread, RunsTheFunctionOnANewThreadAndJoins)
{
    Recorded run;
    Thread thread(&recordThread, &run);
    // A thread built around a function has no signal to connect to.
    EXPECT_EQ(thread.getSignal(), nullptr);
    ASSERT_EQ(thread.start().code(), 0);
    ASSERT_EQ(thread.wait().code(), 0);
    EXPECT_TRUE(run.done.isOpen());
    EXPECT_NE(run.id, std::this_thread::get_id());
}

TEST(vxThreadThread, WaitWithoutARunningThreadIsCode2)
{
    Recorded run;
    Thread thread(&recordThread, &run);
    vxUtil::Error never = thread.wait();
    EXPECT_EQ(never.code(), 2);
    EXPECT_STREQ(never.message(), "cannot wait for a stopped thread");

    ASSERT_EQ(thread.start().code(), 0);
    ASSERT_EQ(thread.wait().code(), 0);
    // The first wait has joined the thread, which now counts as stopped just like one that was
    // never started.
    EXPECT_EQ(thread.wait().code(), 2);
}

TEST(vxThreadThread, SecondStartIsRefused)
{
    Recorded run;
    Thread thread(&recordThread, &run);
    ASSERT_EQ(thread.start().code(), 0);
    // Refused even if the function has already returned, because the thread has not been waited
    // for. The refusal leaves the first run intact, so it can still be joined.
    EXPECT_EQ(thread.start().code(), 2);
    EXPECT_EQ(thread.wait().code(), 0);
}

// The log needs no lock: the callbacks run one after the other on the new thread, and the test
// reads it after wait().
struct Receivers {
    std::string log;
    std::thread::id id;
    void first() { log += "first "; }
    void second()
    {
        log += "second ";
        id = std::this_thread::get_id();
    }
};

TEST(vxThreadThread, SignalFormCallsEveryConnectionNewestFirst)
{
    Receivers receivers;
    Thread thread;
    ASSERT_NE(thread.getSignal(), nullptr);
    thread.getSignal()->addCallback(new vxRTB::FunctionVoidMember<Receivers>(&receivers, &Receivers::first));
    thread.getSignal()->addCallback(new vxRTB::FunctionVoidMember<Receivers>(&receivers, &Receivers::second));
    ASSERT_EQ(thread.start().code(), 0);
    // After the start the signal is no longer handed out, so all callbacks must be connected
    // before it.
    EXPECT_EQ(thread.getSignal(), nullptr);
    ASSERT_EQ(thread.wait().code(), 0);
    EXPECT_EQ(receivers.log, "second first ");
    EXPECT_NE(receivers.id, std::this_thread::get_id());
}

struct Detached {
    Gate go;
    Gate finished;
};

void finishLater(void* data)
{
    Detached& d = *static_cast<Detached*>(data);
    if (d.go.waitOpen())
        d.finished.open();
}

TEST(vxThreadThread, UnwaitedThreadFinishesOnItsOwn)
{
    // Declared outside the inner block because the running function uses it after the Thread
    // object is gone.
    Detached d;
    {
        Thread thread(&finishLater, &d);
        ASSERT_EQ(thread.start().code(), 0);
    }
    // Opened only now, so the function does its remaining work with no Thread object left.
    d.go.open();
    EXPECT_TRUE(d.finished.waitOpen());
}

TEST(vxThreadThread, ThreadsDoNotTakeTheChildSignal)
{
    Recorded run;
    Thread thread(&recordThread, &run);  // the first thread object blocks it, here or earlier
    sigset_t mask;
    // With a null new set the call changes nothing and only reads the current mask.
    pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    EXPECT_EQ(sigismember(&mask, SIGCHLD), 1);
}

}  // namespace
