// Mutexes, conditions, semaphores, barriers and atomic counters.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <unistd.h>

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Thread/vxThreadAtomic.h"
#include "Components/Base/Thread/vxThreadBarrier.h"
#include "Components/Base/Thread/vxThreadCondition.h"
#include "Components/Base/Thread/vxThreadMutex.h"
#include "Components/Base/Thread/vxThreadReferenceCount.h"
#include "Components/Base/Thread/vxThreadSemaphore.h"
#include "Components/Base/Utility/vxUtilError.h"

namespace {

// Both ops belong to one thread, so the second lock() can return only because the mutex lets its
// owner lock it again. Each op tracks its own hold: inner gives back one level while outer keeps
// the other.
TEST(vxThreadMutex, SameThreadMayLockTwice)
{
    vxThread::Mutex mutex(true);
    vxThread::MutexOp outer(mutex, true);
    vxThread::MutexOp inner(mutex, true);
    outer.lock();
    inner.lock();
    EXPECT_TRUE(inner.isHeld());
    inner.unlock();
    EXPECT_FALSE(inner.isHeld());
    EXPECT_TRUE(outer.isHeld());
}  // outer unlocks here; the next test would block otherwise

// The sum is a plain long, so an increment made outside the lock could be lost and the total would
// fall short of 4 * 5000 = 20000.
TEST(vxThreadMutex, ScopedLockKeepsCountersExact)
{
    vxThread::Mutex mutex(true);
    long total = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 5000; ++i) {
                // A new op for each pass: its destructor releases the mutex at the end of the
                // iteration, which lets the other threads in.
                vxThread::MutexOp op(mutex, true);
                op.lock();
                ++total;
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(total, 20000);
}

TEST(vxThreadCondition, TimedWaitRunsOutAndSignalWakes)
{
    vxThread::Condition condition;
    vxThread::MutexOp op(condition.getMutex(), true);
    op.lock();
    // Nobody signals yet, so this wait can only end by running out, which it reports as false.
    EXPECT_FALSE(condition.wait(vxUtil::Interval{0, 20000}));

    bool ready = false;
    // The mutex is still held here, so the signaller stays in inner.lock() until the wait below
    // gives the mutex up. The signal therefore cannot come before the waiter is ready for it.
    std::thread signaller([&] {
        vxThread::MutexOp inner(condition.getMutex(), true);
        inner.lock();
        ready = true;
        condition.signal();
    });
    // Tested in a loop because a condition wait may return without the state having changed. The
    // flag needs no atomic: both threads touch it only while they hold the mutex.
    while (!ready)
        ASSERT_TRUE(condition.wait(vxUtil::Interval{10, 0}));
    op.unlock();
    signaller.join();
}

// Named semaphores live in /dev/shm as "sem.<name>" until unlinked.
int namedSemaphoresOfThisProcess()
{
    // The process id in the prefix keeps the names of other test processes out of the count.
    std::string prefix = "sem.QRTMP." + std::to_string(getpid());
    int count = 0;
    if (DIR* dir = opendir("/dev/shm")) {
        while (dirent* entry = readdir(dir))
            count += std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) == 0;
        closedir(dir);
    }
    return count;
}

TEST(vxThreadSemaphore, WaitBlocksUntilPostAndLeavesNoName)
{
    vxThread::Semaphore semaphore(0);
    // The semaphore is in use at this point, yet its name must already be gone from the directory.
    EXPECT_EQ(namedSemaphoresOfThisProcess(), 0);

    std::atomic<bool> passed{false};
    std::thread waiter([&] {
        semaphore.wait();
        passed = true;
    });
    // Holds whether or not the waiter has reached wait() yet, since nothing has been posted.
    EXPECT_FALSE(passed);
    semaphore.post();
    waiter.join();
    EXPECT_TRUE(passed);
}

// The thread's scheduler state: 'S' while it sleeps, as it does in a wait
// that blocks; '?' once the thread is gone.
char threadState(pid_t tid)
{
    // For a thread that has ended the file cannot be opened, so the text stays empty, no ')' is
    // found and the result is '?'.
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The command name in parentheses may hold spaces: the state follows the last ')'.
    std::size_t close = text.rfind(')');
    // In "123 (a b) S 1" the last ')' is at index 8, so the state is at index 10. The length is
    // tested before the character is read.
    return close == std::string::npos || close + 2 >= text.size() ? '?' : text[close + 2];
}

// The waiter makes n + 1 waits on a semaphore that starts at n: the first n must pass and the last
// must block until a post.
TEST(vxThreadSemaphore, InitialCountLetsExactlyThatManyWaitsThrough)
{
    for (unsigned n : {0u, 1u, 3u}) {
        SCOPED_TRACE(n);
        vxThread::Semaphore semaphore(n);
        // Stays 0 until the waiter has published its id, so the polling loop does not ask for the
        // state of a thread it cannot name yet.
        std::atomic<pid_t> tid{0};
        std::atomic<unsigned> passed{0};
        std::thread waiter([&] {
            tid = gettid();
            for (unsigned i = 0; i <= n; ++i) {
                semaphore.wait();
                ++passed;
            }
        });
        // Until the waiter is asleep after n waits, or got further than it
        // may. The deadline is reached only when fewer than n waits pass.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        bool asleep = false;
        // Ends in one of three ways: more than n waits passed, the waiter sleeps after exactly n,
        // or the deadline is over. The count is compared before the state, so a sleep at an
        // earlier wait is not taken for the final one.
        while (passed <= n && !(asleep = passed == n && tid != 0 && threadState(tid) == 'S') &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        EXPECT_EQ(passed, n);
        EXPECT_TRUE(asleep) << "the waiter was not seen waiting";
        // Releases the waiter whatever the count was.
        for (unsigned i = passed; i <= n; ++i)
            semaphore.post();
        // The posts start from the count already passed: with n = 3 and 3 passed, one post is
        // made; with only 1 passed, three are. All n + 1 waits can then return, and the join ends.
        waiter.join();
        EXPECT_EQ(passed, n + 1);
    }
}

TEST(vxThreadBarrier, NoPartyPassesBeforeItsWholeCycleArrived)
{
    constexpr int kParties = 3, kCycles = 300;
    vxThread::Barrier barrier(kParties);
    // One arrival counter per cycle, so a party that is already in the next cycle does not disturb
    // the check of this one.
    std::vector<std::atomic<int>> arrived(kCycles);
    std::atomic<int> early{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kParties; ++t)
        threads.emplace_back([&] {
            for (int c = 0; c < kCycles; ++c) {
                // Must come before the wait: whoever leaves the barrier in cycle c then finds all
                // three arrivals counted.
                ++arrived[c];
                barrier.wait();
                // A party of the next cycle counted into this one would let
                // someone through with fewer arrivals.
                if (arrived[c] != kParties)
                    ++early;
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(early, 0);
}

TEST(vxThreadBarrier, NeedsAParty)
{
    EXPECT_THROW(vxThread::Barrier(0), vxUtil::Error);
}

TEST(vxThreadAtomic, CountersSharingALockStayExact)
{
    // 17 ints apart, so both map to the same table mutex.
    int counters[18] = {};
    int& a = counters[0];
    int& b = counters[17];
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            // Every pass raises both counters once, so each ends at 4 * 5000 = 20000. Odd and even
            // threads take them in opposite order, which mixes the traffic on the shared lock.
            for (int i = 0; i < 5000; ++i) {
                vxThread::atomicIncrement(t % 2 ? a : b);
                vxThread::atomicIncrement(t % 2 ? b : a);
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(a, 20000);
    EXPECT_EQ(b, 20000);
    // The return value is the count after the decrement.
    EXPECT_EQ(vxThread::atomicDecrement(a), 19999);
}

// Counts its deletions in a variable outside itself, because the object is gone when the test
// looks. That variable must outlive every reference.
struct CountedObject : vxThread::ReferenceCount {
    explicit CountedObject(std::atomic<int>& d) : deleted(d) {}
    ~CountedObject() override { ++deleted; }
    std::atomic<int>& deleted;
};

TEST(vxThreadReferenceCount, SharedReferencesDeleteOnceOnTheLastRelease)
{
    std::atomic<int> deleted{0};
    vx::Reference<CountedObject> shared(new CountedObject(deleted));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([shared] {
            for (int i = 0; i < 2000; ++i)
                vx::Reference<CountedObject> copy(shared);
        });
    shared.reset();
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(deleted, 1);
}

}  // namespace
