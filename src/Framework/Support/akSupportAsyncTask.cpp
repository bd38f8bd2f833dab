#include "Framework/Support/akSupportAsyncTask.h"

#include "Framework/Support/akSupportAccess.h"
#include "Framework/Support/akSupportContextController.h"
#include "Framework/Support/akSupportDebugPrint.h"
#include "Framework/Support/akSupportMainThreadTask.h"

namespace akSupport {

namespace {

// Releases the worker's reference on leaving the scope, also by an exception.
struct WorkerReference {
    const AsyncTask* task;
    ~WorkerReference()
    {
        if (task)
            task->unref();
    }
};

} // namespace

/// Posted by the worker; does nothing once its task was preempted.
class AsyncTask::CompletionTask : public MainThreadTask {
public:
    explicit CompletionTask(AsyncTask* task) : mTask(task) {}
    void detach() { mTask = nullptr; }

protected:
    void onExecute() override
    {
        DebugPrint trace("CompletionTask::onExecute", kDebugAsyncTask);
        trace("CompletionTask::onExecute");
        if (mTask)
            mTask->complete();
    }

private:
    AsyncTask* mTask;
};

AsyncTask::AsyncTask(Access& access) : mAccess(&access), mCompletion(new CompletionTask(this))
{
    DebugPrint trace("AsyncTask::AsyncTask", kDebugAsyncTask);
    trace("AsyncTask::AsyncTask");
    mThread.getSignal()->addCallback(new vxRTB::FunctionVoidMember<AsyncTask>(this, &AsyncTask::threadFunc),
                                     mThreadConnections);
    access.controller()->registerTask(this);
}

AsyncTask::~AsyncTask()
{
    DebugPrint trace("AsyncTask::~AsyncTask", kDebugAsyncTask);
    trace("AsyncTask::~AsyncTask");
    // A task let go without being started must not stay the controller's
    // current task.
    if (mState == State::Registered)
        endCourse();
    // A submitted completion belongs to the main-thread queue.
    if (!mCompletionSubmitted)
        delete mCompletion;
}

vxUtil::Error AsyncTask::startThread()
{
    DebugPrint trace("AsyncTask::startThread", kDebugAsyncTask);
    trace("AsyncTask::startThread");
    if (mState != State::Registered)
        return vxUtil::Error(2, "the task was started or has finished");
    vxUtil::Error error = mThread.start();
    if (error.code() != 0) {
        endCourse();
        return error;
    }
    ref();  // the worker's, released only on the main thread
    mState = State::Running;
    return error;
}

void AsyncTask::threadFunc()
{
    try {
        onWorkThreadExecute();
    } catch (...) {
        mWorkError = std::current_exception();
    }
    // Read by the destructor only after the thread was joined.
    mCompletionSubmitted = true;
    mAccess->controller()->submitTask(mCompletion);
}

void AsyncTask::complete()
{
    DebugPrint trace("AsyncTask::complete", kDebugAsyncTask);
    trace("AsyncTask::complete");
    // The worker may still be unwinding through its thread's entry signal,
    // whose connection lives in this task: wait before anything can free it.
    mThread.wait();
    mCompleted = true;
    WorkerReference release{endCourse() ? this : nullptr};
    if (mWorkError)
        std::rethrow_exception(mWorkError);
    onMainThreadComplete();
}

void AsyncTask::preemptCompletionAndWait()
{
    if (mState == State::Finished)
        return;
    DebugPrint trace("AsyncTask::preemptCompletionAndWait", kDebugAsyncTask);
    trace("AsyncTask::preemptCompletionAndWait...");
    mCompletion->detach();
    if (mState == State::Running)
        mThread.wait();
    trace("AsyncTask::preemptCompletionAndWait DONE");
    WorkerReference release{endCourse() ? this : nullptr};
}

bool AsyncTask::endCourse()
{
    const bool workerHeld = mState == State::Running;
    mState = State::Finished;
    finished.send(this);
    return workerHeld;
}

} // namespace akSupport
