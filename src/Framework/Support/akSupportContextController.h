// akSupport::ContextController, the receiver of every context's begin and end.
#pragma once

#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Base/RuntimeBinding/vxRTBSignal.h"
#include "Framework/Support/akSupportContext.h"

namespace akSupport {

class Access;
class AsyncTask;
class MainThreadTask;

/// Supplied by the application framework: it turns contexts into undo
/// transactions, document updates and redraws, and posts the completions of
/// background tasks to the main thread. It also names the asynchronous task
/// most recently registered, so that main-thread code about to invalidate
/// the task's input can preempt its completion.
class ContextController {
public:
    ContextController() = default;
    virtual ~ContextController();
    ContextController(const ContextController&) = delete;
    ContextController& operator=(const ContextController&) = delete;

    /// The access object of the document the calls are directed to.
    virtual Access& access() = 0;
    /// Runs task->executeAndDelete() later on the main thread, in submission
    /// order. Called from any thread.
    virtual void submitTask(MainThreadTask* task) = 0;
    /// Called in strictly nested pairs on the thread that opened the
    /// context; the stack holds the context's mode during both.
    virtual void onBeginContext(const Context& context) = 0;
    virtual void onEndContext(const Context& context) = 0;

    /// The modes of the contexts the calling thread has open, innermost
    /// last. Each thread has its own: a background operation pushes its
    /// context before it waits for the main thread's call to end, so one
    /// shared stack would interleave the two.
    const vx::vector<Context::Mode>& contextStack() const { return threadStack(); }
    /// The stack itself, for contexts and for a controller that keeps its
    /// own entries in it.
    vx::vector<Context::Mode>& contextStackHack() { return threadStack(); }

    /// Main thread. `task` becomes the current task until its finished signal.
    void registerTask(AsyncTask* task);
    void onUnregisterTask(AsyncTask* task);
    /// Main thread. Preempts the current task's completion, waiting for its
    /// worker; false when there is no current task.
    bool preemptAsyncTaskCompletionAndWait();

    /// Asks every running background operation to cancel.
    static vxRTB::SignalVoid sigCancelTasks;

private:
    vx::vector<Context::Mode>& threadStack() const;

    vxRTB::SignalClient mSignalClient;  // connections to the tasks' finished signals
    AsyncTask* mCurrentTask = nullptr;
};

}  // namespace akSupport
