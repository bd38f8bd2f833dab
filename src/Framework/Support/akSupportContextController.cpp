#include "Framework/Support/akSupportContextController.h"

#include "Framework/Support/akSupportAsyncTask.h"

namespace akSupport {

vxRTB::SignalVoid ContextController::sigCancelTasks;

ContextController::~ContextController() = default;

void ContextController::registerTask(AsyncTask* task)
{
    mCurrentTask = task;
    task->finished.addCallback(
        new vxRTB::FunctionArgMember<AsyncTask*, ContextController>(this, &ContextController::onUnregisterTask),
        mSignalClient);
}

void ContextController::onUnregisterTask(AsyncTask* task)
{
    // A task finishing late must not make the controller forget a newer one.
    if (task == mCurrentTask)
        mCurrentTask = nullptr;
}

bool ContextController::preemptAsyncTaskCompletionAndWait()
{
    if (!mCurrentTask)
        return false;
    mCurrentTask->preemptCompletionAndWait();
    return true;
}

}  // namespace akSupport
