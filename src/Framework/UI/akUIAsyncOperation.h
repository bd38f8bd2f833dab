// akUI::AsyncOperation, the base of the engine's long background jobs.
#pragma once

#include <memory>

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/RuntimeBinding/vxRTBSignal.h"
#include "Framework/PList/akPLSTItem.h"

namespace vxUtil {
class Progress;
}

namespace akUI {

/// A job that runs its work on a thread of its own, reports to a progress
/// object that the screens watch, can be cancelled, and is finished on the
/// main thread, where its result becomes a property-list item. A job whose
/// result needs long main-thread work before it is finalized does it in
/// steps, which its holder runs one a turn of its event loop.
///
/// States: made (counted as running by the application) -> started (thread
/// exists) -> work done (sigAsyncCompletion fired on the thread) -> steps
/// done (finishStep answered true) -> finalized (no longer counted, thread
/// joined, result taken). Cancelling from made, started, work done or
/// during the steps joins the thread and fires sigSyncCompletion; the
/// holder's answer finalizes, which undoes what the steps did. Cancelling and
/// finalizing are each idempotent and may come in either order: a second
/// cancel, or a cancel after finalizing, does nothing, and a second finalize
/// answers the first one's result without applying it again. An operation
/// released without having been finalized stops counting as running then.
/// Everything but onThreadFunc and sigAsyncCompletion runs on the main
/// thread; construction needs a current call information.
class AsyncOperation : public vx::ReferenceCount {
public:
    /// `finishesInSteps`: the main-thread work its result needs comes in
    /// steps (onFinishStep) before it is finalized.
    explicit AsyncOperation(bool finishesInSteps = false);
    /// Joins a thread still running, for the base's members; the holders
    /// keep an operation until it is finalized or cancelled, so that its
    /// subclass is never gone under a running thread.
    ~AsyncOperation() override;

    /// onPreStart, then the work on a new thread.
    void start();
    vxUtil::Progress* progress() const;
    /// Main thread, after the completion: stops counting, joins the thread
    /// and answers onFinalize; later calls answer the same item.
    akPLST::ItemRef finalize();
    bool finishesInSteps() const;
    /// Main thread, after the work has ended and before finalize: the next
    /// step, inside the caller's engine call; true once none is left. True
    /// at once once the progress or the operation is cancelled, or it is
    /// finalized.
    bool finishStep();
    /// Cancels the progress, joins the thread and fires sigSyncCompletion;
    /// the operation still counts until it is finalized. Nothing once
    /// cancelled or finalized.
    void cancelAndFinalizeSync();

    /// On the operation's thread, after the work returned.
    vxRTB::SignalArg<AsyncOperation*> sigAsyncCompletion;
    /// On the cancelling thread, after the thread has stopped.
    vxRTB::SignalArg<AsyncOperation*> sigSyncCompletion;

protected:
    /// The work, on the operation's thread; returns early once the progress
    /// is cancelled.
    virtual void onThreadFunc() = 0;
    /// On the starting thread, just before the thread is made.
    virtual void onPreStart() {}
    /// One step of the main-thread work; true once none is left. Finalize
    /// runs the steps left, if any, before onFinalize.
    virtual bool onFinishStep() { return true; }
    /// Applies the result on the main thread and answers the screens' item.
    virtual akPLST::ItemRef onFinalize() = 0;

    /// Cancels the progress and joins the thread, when one was started: a
    /// subclass calls it in its destructor, before the members its work
    /// uses are gone.
    void stopWork();

private:
    struct Impl;

    void threadFunc();
    void joinThread();

    vxRTB::SignalClient mSignalClient;
    std::unique_ptr<Impl> mImpl;
};

}  // namespace akUI
