// vxUtil::IdleTask and vxUtil::IdleTasks - work done while the user is idle.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/RuntimeBinding/vxRTBSignal.h"

namespace vxUtil {

/// A piece of background work, run in slices: each run() does one slice, and
/// setFinished() asks for the task's removal once the current run is over.
class IdleTask : public vx::ReferenceCount {
public:
    virtual void run() = 0;

    void setFinished() { mFinished = true; }
    bool isFinished() const { return mFinished; }

private:
    bool mFinished = false;
};

/// The registry of idle tasks, used from the main thread. Its change signal
/// is sent when the registry becomes non-empty and when it becomes empty, so
/// the caller can install an idle callback only while there is work.
class IdleTasks {
public:
    virtual ~IdleTasks() = default;

    /// Ignored when the task is registered already.
    virtual void addTask(vx::Reference<IdleTask> task) = 0;
    /// Ignored when the task is not registered.
    virtual void removeTask(vx::Reference<IdleTask> task) = 0;
    /// Runs the next task in rotation (insertion order); removes it when it
    /// has finished. Tasks may add or remove tasks while they run.
    virtual void run() = 0;
    virtual bool haveTasks() const = 0;

    vxRTB::SignalVoid changed;
};

/// The process-wide registry, created on first use.
IdleTasks& getIdleTasks();

}  // namespace vxUtil
