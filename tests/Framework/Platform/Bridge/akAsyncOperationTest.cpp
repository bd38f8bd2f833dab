#include "Framework/Platform/Bridge/akAsyncOperation.h"

#include "Components/Base/Utility/vxUtilProgress.h"
#include "Framework/PList/akPLSTScalar.h"
#include "Framework/Platform/Bridge/akProgress.h"
#include "Framework/Support/akSupportContextController.h"
#include "Framework/UI/akUIAsyncOperation.h"
#include "akBridgeTestSupport.h"

#include <QThread>
#include <QVariant>

#include <atomic>

namespace {

using akSupport::Context;

/// Works until released or cancelled; counts its finalizations.
class HeldJob : public akUI::AsyncOperation {
public:
    std::atomic<bool> release{false};
    int finalizes = 0;

protected:
    void onThreadFunc() override
    {
        while (!release && !progress()->cancelled())
            QThread::msleep(1);
        progress()->set(1.0);
    }
    akPLST::ItemRef onFinalize() override
    {
        ++finalizes;
        return new akPLST::Bool(!progress()->cancelled());
    }
};

class AsyncOperationTest : public testing::Test {
protected:
    AsyncOperationTest()
    {
        Context call(host.app.get(), Context::Momentary);
        job = new HeldJob;
        operation = akAsyncOperation::create(job);
    }
    ~AsyncOperationTest() override
    {
        job->release = true;
        operation->cancelAndFinalizeSync();
    }

    /// Starts with a completion that counts its runs and finalizes.
    void start()
    {
        operation->startWithFinalizer([this] {
            ++completions;
            onMainThread = QThread::currentThread() == qApp->thread();
            result = operation->finalizeOp();
        });
    }

    bridgetest::BridgeHost host;
    vx::Reference<HeldJob> job;
    std::shared_ptr<akAsyncOperation> operation;
    int completions = 0;
    bool onMainThread = false;
    QVariant result;
};

TEST_F(AsyncOperationTest, ANormalEndRunsTheCompletionOnceOnTheMainThread)
{
    EXPECT_EQ(&operation->progress(), &operation->progress());
    start();
    job->release = true;
    EXPECT_TRUE(bridgetest::processEventsUntil([&] { return completions > 0; }));
    EXPECT_TRUE(onMainThread);
    EXPECT_EQ(result, QVariant(true));
    EXPECT_EQ(job->finalizes, 1);

    operation->cancelAndFinalizeSync();
    EXPECT_EQ(operation->finalizeOp(), QVariant(true));
    QCoreApplication::processEvents();
    EXPECT_EQ(completions, 1) << "cancelling after the completion does nothing";
    EXPECT_EQ(job->finalizes, 1) << "finalising again answers the same result";
}

TEST_F(AsyncOperationTest, CancellingRunsTheCompletionInsideTheCancellationOnce)
{
    start();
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
    operation.reset();
    EXPECT_FALSE(watched.expired()) << "a running operation keeps its object";
    job->release = true;
    EXPECT_TRUE(bridgetest::processEventsUntil([&] { return completions > 0; }));
    EXPECT_TRUE(watched.expired());
    operation = akAsyncOperation::create(job);  // for the fixture's end
}

}  // namespace
