#include "Framework/Support/akSupportAsyncTask.h"

#include <utility>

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

}  // namespace

/// Posted by the worker; does nothing once its task was preempted. A queue
/// that is destroyed with it unrun tells the task, so that preempting the
/// task later does not reach a deleted completion.
class AsyncTask::CompletionTask : public MainThreadTask {
public:
    explicit CompletionTask(AsyncTask* task) : mTask(task) {}
    ~CompletionTask() override
    {
        if (mTask)
            mTask->mCompletion = nullptr;
    }
    void detach() { mTask = nullptr; }

protected:
    void onExecute() override
    {
        DebugPrint trace("CompletionTask::onExecute", kDebugAsyncTask);
        trace("CompletionTask::onExecute");
        // Detached first: the task may be deleted by its completion.
        if (AsyncTask* task = std::exchange(mTask, nullptr)) {
            task->mCompletion = nullptr;
            task->complete();
        }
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
    checkThread();
    DebugPrint trace("AsyncTask::~AsyncTask", kDebugAsyncTask);
    trace("AsyncTask::~AsyncTask");
    // A task let go without being started must not stay the controller's
    // current task.
    if (mState == State::Registered)
        endCourse();
    // A submitted completion belongs to the main-thread queue.
    if (!mCompletionSubmitted && mCompletion) {
        mCompletion->detach();
        delete mCompletion;
    }
}

vxUtil::Error AsyncTask::startThread()
{
    checkThread();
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
    checkThread();
    DebugPrint trace("AsyncTask::complete", kDebugAsyncTask);
    trace("AsyncTask::complete");
    // The worker may still be unwinding through its thread's entry signal,
    // whose connection lives in this task: wait before anything can free it.
    mThread.wait();
    mCompleted = true;
    WorkerReference release{this};
    endCourse();
    if (mWorkError)
        std::rethrow_exception(mWorkError);
    onMainThreadComplete();
}

void AsyncTask::preemptCompletionAndWait()
{
    checkThread();
    if (mState == State::Finished)
        return;
    DebugPrint trace("AsyncTask::preemptCompletionAndWait", kDebugAsyncTask);
    trace("AsyncTask::preemptCompletionAndWait...");
    if (mCompletion)
        mCompletion->detach();
    const bool running = mState == State::Running;
    if (running)
        mThread.wait();
    trace("AsyncTask::preemptCompletionAndWait DONE");
    WorkerReference release{running ? this : nullptr};
    endCourse();
}

void AsyncTask::endCourse()
{
    mState = State::Finished;
    finished.send(this);
}

}  // namespace akSupport
