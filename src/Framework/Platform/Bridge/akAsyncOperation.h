// akAsyncOperation, the screens' object for one engine background operation.
#pragma once

#include "Components/Base/Root/vxReference.h"

#include <functional>
#include <memory>

class QVariant;
class akProgress;

namespace akUI {
class AsyncOperation;
}

/// Turns the engine operation's two completion signals (the worker's end,
/// and a synchronous cancellation) into exactly one run of the completion
/// on the main thread; in it the screen calls finalizeOp for the result.
/// After the worker's end, an operation that finishes in steps has them run
/// first, one a turn of the event loop, each in an engine call that joins
/// the interaction the operation was made in (InteractionPerform); a cancel
/// meanwhile completes it at once.
///
/// States: made (no completion) -> started (completion kept; the object
/// keeps itself alive) -> stepping (after the worker's end, while steps are
/// left) -> completed (completion run once and dropped).
/// Cancelling and finalising may each come twice and in either order:
/// cancelling after completion does nothing, and the engine's finalize
/// runs once, a second finalizeOp answering the same result. Main thread
/// only; made through create, so that a running operation can keep itself.
class akAsyncOperation : public std::enable_shared_from_this<akAsyncOperation> {
public:
    static std::shared_ptr<akAsyncOperation> create(vx::Reference<akUI::AsyncOperation> operation);
    ~akAsyncOperation();
    akAsyncOperation(const akAsyncOperation&) = delete;
    akAsyncOperation& operator=(const akAsyncOperation&) = delete;

    /// The operation's progress, made on first use; the same object after.
    akProgress& progress();
    /// Keeps `completion` and starts the engine operation; a second start is
    /// refused (std::logic_error).
    void startWithFinalizer(std::function<void()> completion);
    /// Cancels the operation and waits for its worker; the completion runs
    /// inside this call unless it already ran.
    void cancelAndFinalizeSync();
    /// Runs the operation's main-thread step once and answers its result
    /// converted (akDynamicDispatch::itemAsObject).
    QVariant finalizeOp();

private:
    struct Relay;

    explicit akAsyncOperation(vx::Reference<akUI::AsyncOperation> operation);
    void finishStep();
    void callFinalizer();

    vx::Reference<akUI::AsyncOperation> mOperation;
    std::shared_ptr<Relay> mRelay;
    std::unique_ptr<akProgress> mProgress;
    std::function<void()> mFinalizer;
    std::shared_ptr<akAsyncOperation> mKeepAlive;  // set while started and not completed
    bool mStarted = false;
    bool mCompleted = false;
    std::unique_ptr<QVariant> mResult;  // set once finalized
};
