/*
 * Runs engine jobs through the bridge's asynchronous operation and checks that the completion and
 * the job's finalization each happen once, whether the job ends by itself, is cancelled, is
 * finalized early or loses its owner. A job works on a worker thread until released or cancelled,
 * may then take steps on the main thread, and its finalization answers true unless it was
 * cancelled. The end of the work reaches the main thread through the event loop, so the tests turn
 * that loop to see it, while a cancel completes the operation before it returns.
 */
#include "Framework/Platform/Bridge/akAsyncOperation.h"

#include "Components/Base/Utility/vxUtilProgress.h"
#include "Framework/PList/akPLSTScalar.h"
#include "Framework/Platform/Bridge/akProgress.h"
#include "Framework/Support/akSupportContextController.h"
#include "Framework/UI/akUIApplication.h"
#include "Framework/UI/akUIAsyncOperation.h"
#include "akBridgeTestSupport.h"

#include <QThread>
#include <QVariant>

#include <atomic>
#include <memory>

namespace {

using akSupport::Context;

/// Works until released or cancelled; counts its finalizations.
class HeldJob : public akUI::AsyncOperation {
public:
    // Atomic because the main thread sets it while the worker polls it.
    std::atomic<bool> release{false};
    int finalizes = 0;

protected:
    // Polling the cancelled flag as well lets a cancel end the work without a release.
    void onThreadFunc() override
    {
        while (!release && !progress()->cancelled())
            QThread::msleep(1);
        progress()->set(1.0);
    }
    // The item tells the two endings apart: true for a normal end, false after a cancel.
    akPLST::ItemRef onFinalize() override
    {
        ++finalizes;
        return new akPLST::Bool(!progress()->cancelled());
    }
};

/// Works at once; then three main-thread steps, each noting that it ran in
/// the interaction's engine call and whether the event loop turned since
/// the step before.
class SteppedJob : public akUI::AsyncOperation {
public:
    explicit SteppedJob(akUI::Application& application) : AsyncOperation(true), mApplication(application) {}

    int steps = 0;
    bool eachInAnEngineCall = true;
    bool turnsBetweenSteps = true;
    bool finalizedCancelled = false;

protected:
    void onThreadFunc() override {}
    // Each step queues a call that sets the shared flag, and the next step checks that it ran. Had
    // two steps run in the same turn, the flag would still be false at the second. The first step
    // has nothing before it and is exempt. Answering true at the third step ends the sequence.
    bool onFinishStep() override
    {
        const vx::vector<Context::Mode>& stack = mApplication.contextStack();
        eachInAnEngineCall &= !stack.empty() && stack.back() == Context::InteractionPerform;
        turnsBetweenSteps &= steps == 0 || *mTurned;
        *mTurned = false;
        // The call captures its own reference to the flag rather than the job, so it stays valid
        // if it runs after the job is destroyed.
        QMetaObject::invokeMethod(qApp, [turned = mTurned] { *turned = true; }, Qt::QueuedConnection);
        return ++steps == 3;
    }
    akPLST::ItemRef onFinalize() override
    {
        finalizedCancelled = progress()->cancelled();
        return new akPLST::Bool(!finalizedCancelled);
    }

private:
    akUI::Application& mApplication;
    // Set by the event loop's next turn; it may come after the job has gone.
    std::shared_ptr<bool> mTurned = std::make_shared<bool>(false);
};

class AsyncOperationTest : public testing::Test {
protected:
    AsyncOperationTest()
    {
        Context call(host.app.get(), Context::Momentary);
        job = new HeldJob;
        operation = akAsyncOperation::create(job);
    }
    // Releases the worker before cancelling, so no thread still works on the job when the members
    // go. It uses the operation unconditionally, so a test that resets the pointer must put
    // another in its place.
    ~AsyncOperationTest() override
    {
        job->release = true;
        operation->cancelAndFinalizeSync();
    }

    /// Starts with a completion that counts its runs and finalizes.
    void start()
    {
        // The completion finalizes through the operation member, so a test that drops that member
        // has to pass a completion of its own.
        operation->startWithFinalizer([this] {
            ++completions;
            onMainThread = QThread::currentThread() == qApp->thread();
            result = operation->finalizeOp();
        });
    }

    // Declared first, so the application is destroyed after the job and the operation that were
    // made in it.
    bridgetest::BridgeHost host;
    vx::Reference<HeldJob> job;
    std::shared_ptr<akAsyncOperation> operation;
    int completions = 0;
    bool onMainThread = false;
    QVariant result;
};

TEST_F(AsyncOperationTest, ANormalEndRunsTheCompletionOnceOnTheMainThread)
{
    // The same progress object is answered each time, not a new one per call.
    EXPECT_EQ(&operation->progress(), &operation->progress());
    start();
    job->release = true;
    EXPECT_TRUE(bridgetest::processEventsUntil([&] { return completions > 0; }));
    EXPECT_TRUE(onMainThread);
    EXPECT_EQ(result, QVariant(true));
    EXPECT_EQ(job->finalizes, 1);

    // The operation has already ended, so this cancel neither repeats the completion nor turns the
    // stored true into false.
    operation->cancelAndFinalizeSync();
    EXPECT_EQ(operation->finalizeOp(), QVariant(true));
    QCoreApplication::processEvents();
    EXPECT_EQ(completions, 1) << "cancelling after the completion does nothing";
    EXPECT_EQ(job->finalizes, 1) << "finalising again answers the same result";
}

TEST_F(AsyncOperationTest, CancellingRunsTheCompletionInsideTheCancellationOnce)
{
    start();
    // The job is never released here; the cancel alone ends its loop, which is why the result is
    // false. The completion has run by the time the call returns, without a turn of the event
    // loop.
    operation->cancelAndFinalizeSync();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(result, QVariant(false));
    operation->cancelAndFinalizeSync();
    QCoreApplication::processEvents();  // the worker's own end arrives now
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(job->finalizes, 1);
}

TEST_F(AsyncOperationTest, CancellingAllTasksReachesARunningOperation)
{
    start();
    {
        Context call(host.app.get(), Context::Const);
        // The signal reaches the operation without the test naming it, and the completion runs
        // inside the send.
        akSupport::ContextController::sigCancelTasks.send();
    }
    EXPECT_EQ(completions, 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(completions, 1);
}

TEST_F(AsyncOperationTest, FinalisingFirstThenCancellingTwiceRunsEverythingOnce)
{
    // A screen that finalises outside its completion: finalizing waits for the
    // worker, so it must be released first.
    operation->startWithFinalizer([this] { ++completions; });
    job->release = true;
    EXPECT_EQ(operation->finalizeOp(), QVariant(true));
    EXPECT_EQ(operation->finalizeOp(), QVariant(true));
    operation->cancelAndFinalizeSync();
    operation->cancelAndFinalizeSync();
    QCoreApplication::processEvents();
    // The result was fetched outside the completion, yet the completion still runs, and only once.
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(job->finalizes, 1);
}

TEST_F(AsyncOperationTest, AnOperationNeverStartedIgnoresCancelling)
{
    operation->cancelAndFinalizeSync();
    operation->cancelAndFinalizeSync();
    EXPECT_EQ(completions, 0);
}

TEST_F(AsyncOperationTest, TheScreenMayLetGoWhileTheOperationRuns)
{
    operation->startWithFinalizer([this] { ++completions; });
    std::weak_ptr<akAsyncOperation> watched = operation;
    // From here only the running operation keeps itself alive; that hold must end after the
    // completion, or the weak pointer below would never expire.
    operation.reset();
    EXPECT_FALSE(watched.expired()) << "a running operation keeps its object";
    job->release = true;
    EXPECT_TRUE(bridgetest::processEventsUntil([&] { return completions > 0; }));
    EXPECT_TRUE(watched.expired());
    operation = akAsyncOperation::create(job);  // for the fixture's end
}

// A job whose result needs main-thread work after its worker's: its steps
// run one a turn, each in an engine call of the interaction, before the
// completion; a cancel meanwhile completes it at once, and no step follows.
TEST_F(AsyncOperationTest, AnOperationsStepsRunATurnEachBeforeItsCompletion)
{
    // The first pass lets all three steps run before the completion. The second cancels after step
    // one, so the completion sees one step and a further turn of the loop must not add another.
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled after a step" : "to its end");
        vx::Reference<SteppedJob> stepped;
        {
            Context call(host.app.get(), Context::Momentary);
            stepped = new SteppedJob(*host.app);
        }
        const std::shared_ptr<akAsyncOperation> bake = akAsyncOperation::create(stepped);
        int done = 0;
        bake->startWithFinalizer([&] {
            ++done;
            EXPECT_EQ(stepped->steps, cancel ? 1 : 3) << "the completion before the steps' end";
            bake->finalizeOp();
        });
        if (cancel) {
            ASSERT_TRUE(bridgetest::processEventsUntil([&] { return stepped->steps == 1; }));
            bake->cancelAndFinalizeSync();
            EXPECT_EQ(done, 1);
            QCoreApplication::processEvents();
            EXPECT_EQ(stepped->steps, 1) << "a step after the cancel";
        } else {
            ASSERT_TRUE(bridgetest::processEventsUntil([&] { return done > 0; }));
        }
        EXPECT_EQ(done, 1);
        EXPECT_TRUE(stepped->eachInAnEngineCall);
        EXPECT_TRUE(stepped->turnsBetweenSteps);
        EXPECT_EQ(stepped->finalizedCancelled, cancel);
    }
}

}  // namespace
