// akSupport::AsyncTask, work on a thread of its own that finishes on the
// main thread.
#pragma once

#include <cassert>
#include <exception>

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/RuntimeBinding/vxRTBSignal.h"
#include "Components/Base/Thread/vxThreadChecker.h"
#include "Components/Base/Thread/vxThreadThread.h"
#include "Components/Base/Utility/vxUtilError.h"

namespace akSupport {

class Access;
class MainThreadTask;

/// onWorkThreadExecute() runs on the task's thread; its completion is then
/// posted through the access object's controller, and onMainThreadComplete()
/// runs on the main thread. The controller names the task as current from
/// construction, so main-thread code about to invalidate the task's input
/// can preempt it: wait for the worker and suppress the completion.
///
/// Held through vx::Reference. While the worker runs the task keeps a
/// reference of its own, whatever the owner does with its reference; it is
/// released, after the thread has ended, by the completion or the preemption.
/// Everything but the work runs on the main thread, the thread that made the
/// task, which builds with assertions check. The work touches engine state
/// only inside a context opened through the access object.
class AsyncTask : public vx::ReferenceCount {
public:
    /// Main thread. Registers the task with the access object's controller.
    explicit AsyncTask(Access& access);
    /// A task released without ever being started sends finished here.
    ~AsyncTask() override;

    /// Main thread. Starts the worker. When the thread cannot be started the
    /// task ends as if preempted (finished is sent, nothing is completed) and
    /// the error is returned; a second start fails with code 2.
    vxUtil::Error startThread();

    /// Main thread, run by the posted completion: waits for the thread to
    /// end, sets completed, sends finished, then calls onMainThreadComplete()
    /// or, when the work threw, rethrows its exception here; finally releases
    /// the worker's reference (the task may be deleted then).
    void complete();

    /// Main thread: the posted completion will do nothing; waits for the
    /// worker to end, sends finished and releases the worker's reference.
    /// onMainThreadComplete() is not called. Nothing happens once the task
    /// has finished.
    void preemptCompletionAndWait();

    /// True once the main-thread completion ran.
    bool completed() const { return mCompleted; }

    /// Sent on the main thread when the task completes or is preempted.
    vxRTB::SignalArg<AsyncTask*> finished;

protected:
    virtual void onWorkThreadExecute() = 0;
    virtual void onMainThreadComplete() = 0;

    Access& access() const { return *mAccess; }

private:
    class CompletionTask;
    enum class State { Registered, Running, Finished };

    void checkThread() const
    {
        assert(mMainThread.isOwner() && "akSupport::AsyncTask: main side used off the main thread");
    }
    void threadFunc();
    // Marks the task finished and sends finished.
    void endCourse();

    [[no_unique_address]] vxThread::ThreadChecker mMainThread;
    vxRTB::SignalClient mThreadConnections;
    Access* mAccess;
    vxThread::Thread mThread;
    CompletionTask* mCompletion;  // ours until the worker submits it; null once it ran or was dropped
    bool mCompleted = false;
    bool mCompletionSubmitted = false;
    State mState = State::Registered;
    std::exception_ptr mWorkError;  // set by the worker, rethrown on the main thread
};

}  // namespace akSupport
