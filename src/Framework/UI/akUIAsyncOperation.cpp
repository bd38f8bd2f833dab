#include "Framework/UI/akUIAsyncOperation.h"

#include "Components/Base/Thread/vxThreadThread.h"
#include "Components/Base/Utility/vxUtilProgress.h"
#include "Framework/Support/akSupportContextController.h"
#include "Framework/UI/akUIApplication.h"

namespace akUI {

struct AsyncOperation::Impl {
    std::unique_ptr<vxThread::Thread> thread;
    vxUtil::Progress progress;
    akPLST::ItemRef result;
    bool finalized = false;
    bool cancelled = false;
    bool finishesInSteps = false;
    bool stepsDone = false;
};

AsyncOperation::AsyncOperation(bool finishesInSteps) : mImpl(new Impl)
{
    mImpl->finishesInSteps = finishesInSteps;
    akSupport::ContextController::sigCancelTasks.addCallback(
        new vxRTB::FunctionVoidMember<AsyncOperation>(this, &AsyncOperation::cancelAndFinalizeSync), mSignalClient);
    Application::declareAsyncOperationBegin();
}

AsyncOperation::~AsyncOperation()
{
    joinThread();
    // Nothing else would ever take it off the running count.
    if (!mImpl->finalized)
        Application::declareAsyncOperationEnd();
}

void AsyncOperation::start()
{
    onPreStart();
    mImpl->thread = std::make_unique<vxThread::Thread>();
    mImpl->thread->getSignal()->addCallback(
        new vxRTB::FunctionVoidMember<AsyncOperation>(this, &AsyncOperation::threadFunc), mSignalClient);
    mImpl->thread->start();
}

vxUtil::Progress* AsyncOperation::progress() const
{
    return &mImpl->progress;
}

bool AsyncOperation::finishesInSteps() const
{
    return mImpl->finishesInSteps;
}

bool AsyncOperation::finishStep()
{
    if (mImpl->stepsDone || mImpl->finalized || mImpl->cancelled || mImpl->progress.cancelled())
        return true;
    joinThread();
    mImpl->stepsDone = onFinishStep();
    return mImpl->stepsDone;
}

akPLST::ItemRef AsyncOperation::finalize()
{
    // A second finalize must not apply the result to the document again.
    if (mImpl->finalized)
        return mImpl->result;
    // The steps its holder did not run come first, at once.
    while (!finishStep()) {
    }
    mImpl->finalized = true;
    Application::declareAsyncOperationEnd();
    joinThread();
    mImpl->result = onFinalize();
    return mImpl->result;
}

void AsyncOperation::cancelAndFinalizeSync()
{
    // After finalizing, a cancel would only mark a finished job as
    // cancelled, and the holders would read its result as discarded.
    if (mImpl->finalized || mImpl->cancelled)
        return;
    mImpl->cancelled = true;
    mImpl->progress.cancel();
    joinThread();
    sigSyncCompletion.send(this);
}

void AsyncOperation::stopWork()
{
    if (!mImpl->thread)
        return;
    mImpl->progress.cancel();
    joinThread();
}

void AsyncOperation::threadFunc()
{
    onThreadFunc();
    sigAsyncCompletion.send(this);
}

void AsyncOperation::joinThread()
{
    if (!mImpl->thread)
        return;
    mImpl->thread->wait();
    mImpl->thread.reset();
}

}  // namespace akUI
