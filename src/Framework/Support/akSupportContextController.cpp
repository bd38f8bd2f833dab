#include "Framework/Support/akSupportContextController.h"

#include "Framework/Support/akSupportAsyncTask.h"

#include <map>

namespace akSupport {

vxRTB::SignalVoid ContextController::sigCancelTasks;

namespace {

using ThreadStacks = std::map<const ContextController*, vx::vector<Context::Mode>>;

// Trivial, so it stays readable after the thread's destructors have run: a
// controller that is a static object goes after the main thread's stacks.
thread_local ThreadStacks* t_stacks = nullptr;

struct ThreadStacksOwner {
    ~ThreadStacksOwner()
    {
        delete t_stacks;
        t_stacks = nullptr;
    }
};

ThreadStacks& threadStacks()
{
    thread_local ThreadStacksOwner owner;
    if (!t_stacks)
        t_stacks = new ThreadStacks;
    return *t_stacks;
}

}  // namespace

ContextController::~ContextController()
{
    // Another controller may come to the same address.
    if (t_stacks)
        t_stacks->erase(this);
}

vx::vector<Context::Mode>& ContextController::threadStack() const
{
    return threadStacks()[this];
}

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
