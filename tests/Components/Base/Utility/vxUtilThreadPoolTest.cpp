/*
 * Covers how a pool drives an algorithm: initialize, then threadFunc for each thread or chunk,
 * then finalize. The algorithms here write each call with its arguments to a log, whose text is
 * compared whole. Further cases check how threadRange divides a count, and how progress and
 * cancellation are restricted to thread 0.
 */
#include "Components/Base/Utility/vxUtilThreadPool.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "Components/Base/Utility/vxUtilProgress.h"

namespace {

using vxUtil::ThreadPool;

struct Logged : vxUtil::ThreadedAlg {
    std::string log;
    // Taken when the object is constructed, so the test's own thread is what later calls are
    // compared with.
    std::thread::id caller = std::this_thread::get_id();
    bool sameThread = true;

    void initialize(int n) override { note("init" + std::to_string(n) + " "); }
    void threadFunc(int t, int n) override { note("run" + std::to_string(t) + "/" + std::to_string(n) + " "); }
    void finalize() override { note("fin"); }
    void note(const std::string& s)
    {
        log += s;
        // Once a call arrives on another thread the flag stays false.
        sameThread = sameThread && std::this_thread::get_id() == caller;
    }
};

TEST(vxUtilThreadPool, WithoutAnInstalledPoolAlgorithmsRunInline)
{
    // Holds only while no pool is installed, so a test that installs one has to uninstall it
    // again.
    ThreadPool* pool = ThreadPool::get();
    EXPECT_EQ(pool, ThreadPool::getSingleThreadedPool());
    EXPECT_EQ(pool->getNumThreads(), 1);
    Logged alg;
    pool->execute(alg);
    EXPECT_EQ(alg.log, "init1 run0/1 fin");
    EXPECT_TRUE(alg.sameThread);
}

struct LoggedChunks : vxUtil::ThreadedChunkAlg {
    explicit LoggedChunks(int n) : ThreadedChunkAlg(n) {}
    std::string log;
    void initialize(int n) override { log += "init" + std::to_string(n) + " "; }
    void threadFunc(int c, int t, int n) override
    {
        log += "c" + std::to_string(c) + ":" + std::to_string(t) + "/" + std::to_string(n) + " ";
    }
    void finalize() override { log += "fin"; }
};

TEST(vxUtilThreadPool, SingleThreadedPoolRunsChunksInOrder)
{
    LoggedChunks three(3);
    ThreadPool::getSingleThreadedPool()->execute(three);
    EXPECT_EQ(three.log, "init1 c0:0/1 c1:0/1 c2:0/1 fin");
    // Without chunks threadFunc is not called, but initialize and finalize still are.
    LoggedChunks none(0);
    ThreadPool::getSingleThreadedPool()->execute(none);
    EXPECT_EQ(none.log, "init1 fin");
}

TEST(vxUtilThreadedAlg, BalancedSplitGivesTheFirstThreadsOneMore)
{
    // 10 over 4 is 2 with remainder 2, so the first two threads get 3 and the others 2. With fewer
    // items than threads the last ranges are empty.
    struct Case {
        int count, threads;
        std::string sizes;
    } cases[] = {{10, 4, "3 3 2 2 "}, {3, 4, "1 1 1 0 "}, {8, 4, "2 2 2 2 "}, {0, 2, "0 0 "}, {7, 1, "7 "}};
    for (const Case& c : cases) {
        std::string sizes;
        int expectedBegin = 0;
        for (int t = 0; t < c.threads; ++t) {
            vxUtil::ThreadRange r = vxUtil::threadRange(c.count, t, c.threads);
            // Each range begins where the one before ended, so with the final check against count
            // nothing is skipped or handed out twice.
            EXPECT_EQ(r.begin, expectedBegin);
            expectedBegin = r.end;
            sizes += std::to_string(r.end - r.begin) + " ";
        }
        EXPECT_EQ(sizes, c.sizes) << c.count << " over " << c.threads;
        EXPECT_EQ(expectedBegin, c.count);
    }
}

struct Reporter : vxUtil::ThreadedAlg {
    void threadFunc(int, int) override {}
};

TEST(vxUtilThreadedAlg, OnlyThreadZeroReportsAndPolls)
{
    vxUtil::Progress progress;
    Reporter alg;
    EXPECT_FALSE(alg.cancelled(0));  // no progress attached
    alg.setProgress(&progress);
    // A report from thread 1 must be dropped; the same value from thread 0 gets through.
    alg.updateProgress(1, 0.5);
    EXPECT_EQ(progress.get(), 0.0);
    alg.updateProgress(0, 0.5);
    EXPECT_EQ(progress.get(), 0.5);

    progress.cancel();
    // Thread 1 sees the outcome of thread 0's last poll rather than asking the progress itself, so
    // the cancel shows up for it after cancelled(0).
    EXPECT_FALSE(alg.cancelled(1));  // nobody has polled yet
    EXPECT_TRUE(alg.cancelled(0));
    EXPECT_TRUE(alg.cancelled(1));
}

}  // namespace
