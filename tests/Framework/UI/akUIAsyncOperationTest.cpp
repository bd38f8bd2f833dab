/*
 * Runs akUI::AsyncOperation jobs on a headless host and follows them from start() through the
 * worker thread to finalize() by the holder. The jobs keep counters and flags for their stages, so
 * a test can tell which hooks ran, how often, and whether the work saw a cancel. Jobs are created
 * inside a Context on the host's application and counted by akUI::Application, which the tests
 * query without an instance. A job left in that count would therefore upset the tests that expect
 * it to return to zero.
 */
#include "Components/Base/Utility/vxUtilProgress.h"
#include "Components/KRCache/vxKRCacheManager.h"
#include "Components/KRCache/vxKRCacheTestKeys.h"
#include "Framework/PList/akPLSTScalar.h"
#include "Framework/PList/akPLSTView.h"
#include "Framework/UI/akUIAsyncOperation.h"
#include "akUIHeadlessHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using akSupport::Context;

/// Works until cancelled (or at once when told to), then answers how it went.
class CountingJob : public akUI::AsyncOperation {
public:
    explicit CountingJob(bool untilCancelled = false) : mUntilCancelled(untilCancelled) {}

    // Atomic because a test spins on it while the worker writes it. sawCancel is a plain bool, so
    // it may be read from the test only once the worker has ended.
    std::atomic<bool> working{false};
    bool sawCancel = false;
    int preStarts = 0;
    int finalizes = 0;

protected:
    void onPreStart() override { ++preStarts; }
    void onThreadFunc() override
    {
        // Must be set before the loop: the cancelling test waits for this flag before it sends the
        // cancel, and the loop ends on nothing but that cancel.
        working = true;
        while (mUntilCancelled && !progress()->cancelled())
            std::this_thread::yield();
        sawCancel = progress()->cancelled();
    }
    akPLST::ItemRef onFinalize() override
    {
        ++finalizes;
        // True stands for work that was not cancelled. A job that never started also answers true,
        // because sawCancel keeps its initial false.
        return new akPLST::Bool(!sawCancel);
    }

private:
    bool mUntilCancelled;
};

/// Opens a call on the application from its thread (Const: transactions
/// belong to the main thread).
class EnteringJob : public akUI::AsyncOperation {
public:
    explicit EnteringJob(akUI::Application& app) : mApp(app) {}
    std::atomic<bool> entered{false};

protected:
    void onThreadFunc() override
    {
        // Blocks while the main thread has a call open, so entered turns true only after the
        // worker got its own call.
        Context call(&mApp, Context::Const);
        entered = true;
    }
    akPLST::ItemRef onFinalize() override { return nullptr; }

private:
    akUI::Application& mApp;
};

// Counts sigSyncCompletion, which the tests expect after a cancel and not after a plain
// finalize().
class Completions {
public:
    explicit Completions(akUI::AsyncOperation& job)
    {
        job.sigSyncCompletion.addCallback(
            new vxRTB::FunctionArgMember<akUI::AsyncOperation*, Completions>(this, &Completions::onSync), client);
    }
    void onSync(akUI::AsyncOperation*) { ++sync; }
    int sync = 0;
    vxRTB::SignalClient client;
};

class AsyncOperationTest : public testing::Test {
protected:
    AsyncOperationTest() { host.app->newDocument(); }

    // The call closes on return while the job lives on in the reference, so the tests start and
    // finalize it outside any call.
    vx::Reference<CountingJob> make(bool untilCancelled = false)
    {
        Context call(host.app.get(), Context::Momentary);
        return new CountingJob(untilCancelled);
    }

    uihost::HeadlessHost host;
};

TEST_F(AsyncOperationTest, RunsItsWorkOnAThreadAndFinalizesOnTheMainThread)
{
    vx::Reference<CountingJob> job = make();
    EXPECT_TRUE(akUI::Application::runningAsyncOperation());
    job->start();
    EXPECT_EQ(job->preStarts, 1);
    akPLST::ItemRef result = job->finalize();
    EXPECT_TRUE(job->working);
    EXPECT_TRUE(akPLST::asBool(result) && akPLST::asBool(result)->value());
    EXPECT_FALSE(akUI::Application::runningAsyncOperation());
}

TEST_F(AsyncOperationTest, AnOperationNeverFinalizedStopsCountingWhenReleased)
{
    {
        vx::Reference<CountingJob> started = make();
        started->start();
        started->cancelAndFinalizeSync();  // joined; the holder drops it unfinalized
        vx::Reference<CountingJob> unstarted = make();
        // Construction alone counts a job, and joining its thread does not take it off: one
        // cancelled and one unstarted job make 2. Leaving the block releases both references.
        EXPECT_EQ(akUI::Application::asyncOperationCount(), 2);
    }
    EXPECT_EQ(akUI::Application::asyncOperationCount(), 0);
}

TEST_F(AsyncOperationTest, CancellingStopsTheWorkAndLeavesFinalizingToTheHolder)
{
    vx::Reference<CountingJob> running = make(true);
    vx::Reference<CountingJob> unstarted = make();
    Completions runningDone(*running), unstartedDone(*unstarted);
    running->start();
    // Makes sure the worker is inside its loop, so the cancel interrupts running work instead of
    // arriving before it.
    while (!running->working)
        std::this_thread::yield();
    // One signal reaches the started and the unstarted job alike. Both report completion, yet both
    // stay counted until the holder finalizes them.
    akSupport::ContextController::sigCancelTasks.send();
    EXPECT_EQ(runningDone.sync, 1);
    EXPECT_EQ(unstartedDone.sync, 1);
    EXPECT_TRUE(running->sawCancel);
    EXPECT_EQ(akUI::Application::asyncOperationCount(), 2);
    EXPECT_FALSE(akPLST::asBool(running->finalize())->value());
    unstarted->finalize();
    EXPECT_EQ(unstarted->finalizes, 1);
    EXPECT_EQ(akUI::Application::asyncOperationCount(), 0);
}

TEST_F(AsyncOperationTest, CancellingAndFinalizingTwiceInEitherOrderActOnce)
{
    vx::Reference<CountingJob> cancelledFirst = make(true);
    Completions cancelledDone(*cancelledFirst);
    cancelledFirst->start();
    cancelledFirst->cancelAndFinalizeSync();
    cancelledFirst->cancelAndFinalizeSync();
    // The first result is kept to compare identity: a second onFinalize() would return a newly
    // allocated Bool and the items would differ.
    const akPLST::ItemRef result = cancelledFirst->finalize();
    EXPECT_EQ(cancelledFirst->finalize(), result);
    EXPECT_EQ(cancelledFirst->finalizes, 1);
    EXPECT_EQ(cancelledDone.sync, 1);

    vx::Reference<CountingJob> finalizedFirst = make();
    Completions finalizedDone(*finalizedFirst);
    finalizedFirst->start();
    EXPECT_TRUE(akPLST::asBool(finalizedFirst->finalize())->value());
    finalizedFirst->cancelAndFinalizeSync();
    finalizedFirst->finalize();
    EXPECT_FALSE(finalizedFirst->progress()->cancelled()) << "a finished job stays finished";
    EXPECT_EQ(finalizedFirst->finalizes, 1);
    // The cancel came after finalize(), so it found nothing to stop and sent no completion.
    EXPECT_EQ(finalizedDone.sync, 0);
    EXPECT_EQ(akUI::Application::asyncOperationCount(), 0);
}

TEST_F(AsyncOperationTest, AWorkersCallWaitsUntilTheMainThreadLeavesItsCall)
{
    vx::Reference<EnteringJob> job;
    {
        Context main(host.app.get(), Context::Momentary);
        job = new EnteringJob(*host.app);
        job->start();
        // Long enough for a worker that did not wait to get in.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(job->entered);
        EXPECT_EQ(host.app->contextStack().size(), 2);
    }
    EXPECT_TRUE(host.app->contextStack().empty());
    // Called once the block has closed the main thread's call, since the worker is let in only
    // then. entered is read right after it without a wait, so finalize() has to see the thread
    // through.
    job->finalize();
    EXPECT_TRUE(job->entered);
}

TEST_F(AsyncOperationTest, OnlyTheFirstRunningOperationClearsTheResourceCache)
{
    vxKRCache::Manager& cache = *host.app->resourceCache();
    krtest::BlobKey blob(cache, new krtest::BlobKeyData(1, 100));
    // Puts 100 into the cache. Creating the first job empties it; the second access fills it
    // again, and the second job, created while the first still counts, leaves the 100 alone.
    blob.access();
    vx::Reference<CountingJob> first = make();
    EXPECT_EQ(cache.getMemoryUsed(), 0u);
    blob.access();
    vx::Reference<CountingJob> second = make();
    EXPECT_EQ(cache.getMemoryUsed(), 100u);
}

}  // namespace
