/*
 * Exercises the thread pool behind the ThreadPool interface: how a run hands out thread indices or
 * chunks, and how the installed pool behaves while a run is going on. A run calls initialize, then
 * threadFunc on the pool's threads with index 0 on the caller, then finalize. During a run the
 * pool is withdrawn, so ThreadPool::get() gives the single-threaded one and nested loops run
 * inline; afterwards it is put back unless another install came in between. The algorithms below
 * record what they see, and the tests check it after execute returns.
 */
#include "Components/Base/Thread/vxThreadPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "vxThreadTestGate.h"

namespace {

using vxThread::Pool;
using vxThreadTest::Gate;
using vxUtil::ThreadPool;

// Installs a pool for one test.
struct Installed {
    explicit Installed(ThreadPool* pool) { ThreadPool::install(pool); }
    // In the tests this object is declared after its pool, so it goes first and takes the pool out
    // while that still exists.
    ~Installed() { ThreadPool::install(nullptr); }
};

struct Recording : vxUtil::ThreadedAlg {
    std::mutex mutex;
    std::set<int> threads;
    std::vector<int> counts;
    // Taken when the object is made, so a Recording has to be created on the thread that calls
    // execute.
    std::thread::id caller = std::this_thread::get_id();
    std::thread::id thread0;
    int initializedWith = 0;
    bool finalizedAfterAll = false;

    void initialize(int n) override { initializedWith = n; }
    void threadFunc(int t, int n) override
    {
        // The pool's threads call this at the same time, and neither container can take concurrent
        // changes.
        std::lock_guard<std::mutex> lock(mutex);
        threads.insert(t);
        counts.push_back(n);
        if (t == 0)
            thread0 = std::this_thread::get_id();
    }
    // Reads without the lock, which relies on the threads having finished by then. The set drops
    // repeated indices and the vector does not, so equal sizes mean that no index came twice.
    void finalize() override { finalizedAfterAll = threads.size() == counts.size() && !threads.empty(); }
};

TEST(vxThreadPool, RunsEveryIndexOnceWithThreadZeroOnTheCaller)
{
    Pool pool(4);
    EXPECT_EQ(pool.getNumThreads(), 4);
    EXPECT_EQ(pool.getPoolImpl().numThreads(), 4);
    // Later runs show that the workers can be used again with a new algorithm.
    for (int run = 0; run < 3; ++run) {
        Recording alg;
        pool.execute(alg);
        EXPECT_EQ(alg.initializedWith, 4);
        EXPECT_EQ(alg.threads, (std::set<int>{0, 1, 2, 3}));
        EXPECT_EQ(alg.counts, (std::vector<int>(4, 4)));
        EXPECT_EQ(alg.thread0, alg.caller);
        EXPECT_TRUE(alg.finalizedAfterAll);
    }
}

TEST(vxThreadPool, NeedsAThread)
{
    EXPECT_THROW(Pool(0), vxUtil::Error);
}

struct Chunks : vxUtil::ThreadedChunkAlg {
    // The counters get their full number here because a vector of atomics cannot grow: its
    // elements can be neither copied nor moved.
    explicit Chunks(int n) : ThreadedChunkAlg(n), runs(n) {}
    std::vector<std::atomic<int>> runs;
    std::atomic<int> badThread{0};
    bool initialized = false, finalized = false;

    void initialize(int) override { initialized = true; }
    void threadFunc(int c, int t, int n) override
    {
        // The counter is atomic so that a chunk handed to two threads at once is still counted
        // twice.
        ++runs[c];
        if (t < 0 || t >= n)
            ++badThread;
    }
    void finalize() override { finalized = true; }
};

TEST(vxThreadPool, HandsOutEveryChunkOnce)
{
    Pool pool(3);
    // Covers no chunks, where initialize and finalize still run, fewer chunks than threads, and
    // many more.
    for (int count : {0, 1, 500}) {
        Chunks alg(count);
        pool.execute(alg);
        EXPECT_TRUE(alg.initialized);
        EXPECT_TRUE(alg.finalized);
        EXPECT_EQ(alg.badThread, 0);
        for (int c = 0; c < count; ++c)
            EXPECT_EQ(alg.runs[c], 1) << "chunk " << c;
    }
}

struct Nesting : vxUtil::ThreadedAlg {
    std::atomic<int> innerThreads{0};
    std::atomic<int> innerRuns{0};
    std::atomic<bool> poolHiddenFromOthers{true};

    struct Inner : vxUtil::ThreadedAlg {
        int n = 0;
        void threadFunc(int, int numThreads) override { n = numThreads; }
    };

    void threadFunc(int, int) override
    {
        Inner inner;
        // Inside a run this is the single-threaded pool, so the loop below runs on the current
        // thread with a thread count of 1.
        ThreadPool* pool = ThreadPool::get();
        pool->execute(inner);
        innerThreads += inner.n;
        ++innerRuns;
        // A thread outside the run does not get the pool either.
        std::thread([this] {
            if (ThreadPool::get() != ThreadPool::getSingleThreadedPool())
                poolHiddenFromOthers = false;
        }).join();
    }
};

TEST(vxThreadPool, LoopsInsideARunRunInline)
{
    Pool pool(3);
    Installed installed(&pool);
    Nesting alg;
    ThreadPool::get()->execute(alg);
    EXPECT_EQ(alg.innerRuns, 3);
    // Three outer indices each add an inner count of 1. Had the inner loops used the pool of 3,
    // the sum would be 9.
    EXPECT_EQ(alg.innerThreads, 3);
    EXPECT_TRUE(alg.poolHiddenFromOthers);
    // The run has put the pool back.
    EXPECT_EQ(ThreadPool::get(), &pool);
}

// Counts the runs of its kind that are between initialize and finalize.
struct Exclusive : vxUtil::ThreadedAlg {
    // Static, so that it is shared between separate algorithm objects, Held included; only then
    // can two runs at the same time be noticed.
    static inline std::atomic<int> active{0};
    static inline std::atomic<int> overlaps{0};
    std::vector<long> sums;
    long total = 0;

    void initialize(int n) override
    {
        if (++active > 1)
            ++overlaps;
        // One slot for each thread index lets the threads add without a lock; finalize joins the
        // slots.
        sums.assign(n, 0);
    }
    void threadFunc(int t, int n) override
    {
        // Gives this thread its part of the numbers 0 to 999. Their sum is 999 * 1000 / 2 = 499500
        // when the parts cover the range exactly once.
        vxUtil::ThreadRange r = vxUtil::threadRange(1000, t, n);
        for (int i = r.begin; i < r.end; ++i)
            sums[t] += i;
    }
    void finalize() override
    {
        for (long s : sums)
            total += s;
        --active;
    }
};

TEST(vxThreadPool, CallersOfOnePoolTakeTurns)
{
    Pool pool(3);
    std::atomic<int> wrong{0};
    std::vector<std::thread> callers;
    for (int c = 0; c < 3; ++c)
        callers.emplace_back([&] {
            for (int i = 0; i < 50; ++i) {
                Exclusive alg;
                // Three threads call this on one pool, 150 runs in all, so each call has to wait
                // until no other run is active.
                pool.execute(alg);
                if (alg.total != 499500)
                    ++wrong;
            }
        });
    for (auto& t : callers)
        t.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(Exclusive::overlaps, 0);
}

// Thread 0 holds the run open until told to go on.
struct Held : Exclusive {
    Gate* go = nullptr;
    void threadFunc(int t, int n) override
    {
        if (t == 0) {
            // Thread 0 is the thread that called execute, so the run cannot finish before the gate
            // opens.
            EXPECT_TRUE(go->waitOpen()) << "the run held open";
        }
        Exclusive::threadFunc(t, n);
    }
};

TEST(vxThreadPool, InstallingDuringARunDoesNotShareTheWorkers)
{
    Pool pool(2);
    Installed installed(&pool);
    Gate go, installedAgain;
    Held first;
    first.go = &go;
    std::thread runner([&] { ThreadPool::get()->execute(first); });

    // Another thread installs the pool again in the middle of the run and
    // starts a loop on it: that loop must wait for the first to end.
    Exclusive second;
    std::atomic<bool> secondDone{false};
    std::thread intruder([&] {
        // The first run is known to be under way once get() no longer returns the pool; installing
        // earlier would not test an install during a run.
        while (ThreadPool::get() == &pool)  // until the run has withdrawn it
            std::this_thread::yield();
        ThreadPool::install(&pool);
        installedAgain.open();
        ThreadPool::get()->execute(second);
        secondDone = true;
    });
    ASSERT_TRUE(installedAgain.waitOpen());
    // Give a faulty pool the chance to start the second loop.
    for (int i = 0; i < 100 && !secondDone; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(secondDone);
    // Lets the first run end, which in turn lets the second start; both threads can be joined only
    // after this.
    go.open();
    runner.join();
    intruder.join();
    EXPECT_EQ(Exclusive::overlaps, 0);
    EXPECT_EQ(first.total, 499500);
    EXPECT_EQ(second.total, 499500);
}

struct Uninstalling : vxUtil::ThreadedAlg {
    ThreadPool* replacement = nullptr;
    void threadFunc(int t, int) override
    {
        // One install is enough, and index 0 makes it on the calling thread while the run is
        // active.
        if (t == 0)
            ThreadPool::install(replacement);
    }
};

TEST(vxThreadPool, ARunDoesNotUndoAnInstallMadeDuringIt)
{
    Pool pool(2), other(2);
    Installed installed(&pool);
    Uninstalling alg;
    ThreadPool::get()->execute(alg);
    // The replacement was null, so nothing is installed. Had the run simply put its pool back at
    // the end, that pool would be here.
    EXPECT_EQ(ThreadPool::get(), ThreadPool::getSingleThreadedPool());

    ThreadPool::install(&pool);
    alg.replacement = &other;
    ThreadPool::get()->execute(alg);
    // The pool installed during the run stays, although the run was made on the first one.
    EXPECT_EQ(ThreadPool::get(), &other);
}

TEST(vxThreadPool, DestroyedPoolUninstallsItself)
{
    {
        Pool pool(1);
        // No Installed object is used, so that taking the pool out is left to its destructor.
        ThreadPool::install(&pool);
    }
    EXPECT_EQ(ThreadPool::get(), ThreadPool::getSingleThreadedPool());
}

struct Throwing : vxUtil::ThreadedAlg {
    void threadFunc(int t, int) override
    {
        // Index 0 runs on the caller, so its exception can pass through execute to the test; one
        // that leaves a plain std::thread would end the program.
        if (t == 0)
            throw 7;
    }
};

TEST(vxThreadPool, StaysUsableAfterThreadZeroThrows)
{
    Pool pool(2);
    Throwing bad;
    EXPECT_THROW(pool.execute(bad), int);
    // A full run with both indices shows that the pool did not stay marked as busy and that its
    // worker still answers.
    Recording alg;
    pool.execute(alg);
    EXPECT_EQ(alg.threads, (std::set<int>{0, 1}));
}

enum class ThrowingStep { Initialize, Finalize };

// Adds a throw in initialize or finalize to either kind of algorithm, chosen through Base. The
// derived types supply the threadFunc, which has a different signature in each.
template <class Base>
struct ThrowingIn : Base {
    ThrowingStep step = ThrowingStep::Initialize;
    void initialize(int) override
    {
        if (step == ThrowingStep::Initialize)
            throw 7;
    }
    void finalize() override
    {
        if (step == ThrowingStep::Finalize)
            throw 7;
    }
};

struct ThrowingLoop : ThrowingIn<vxUtil::ThreadedAlg> {
    void threadFunc(int, int) override {}
};

struct ThrowingChunks : ThrowingIn<vxUtil::ThreadedChunkAlg> {
    // Three chunks on two threads, so the finalize case has real work before it throws.
    ThrowingChunks() { setNumChunks(3); }
    void threadFunc(int, int, int) override {}
};

TEST(vxThreadPool, StaysInstalledAndUsableAfterInitializeOrFinalizeThrows)
{
    Pool pool(2);
    Installed installed(&pool);
    // Checks the two things a throw could leave behind: the pool still withdrawn from get(), or a
    // pool that can no longer complete a run. The label names the failing case.
    auto expectUsable = [&](const char* what) {
        SCOPED_TRACE(what);
        EXPECT_EQ(ThreadPool::get(), &pool);
        Recording alg;
        ThreadPool::get()->execute(alg);
        EXPECT_EQ(alg.threads, (std::set<int>{0, 1}));
    };
    for (ThrowingStep step : {ThrowingStep::Initialize, ThrowingStep::Finalize}) {
        ThrowingLoop loop;
        loop.step = step;
        EXPECT_THROW(ThreadPool::get()->execute(loop), int);
        // Checked after each throw, so a failure is traced to the one step and kind of algorithm
        // that caused it.
        expectUsable(step == ThrowingStep::Initialize ? "loop, initialize" : "loop, finalize");
        ThrowingChunks chunks;
        chunks.step = step;
        EXPECT_THROW(ThreadPool::get()->execute(chunks), int);
        expectUsable(step == ThrowingStep::Initialize ? "chunks, initialize" : "chunks, finalize");
    }
}

}  // namespace
