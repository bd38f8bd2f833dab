#include "Framework/Platform/Bridge/akAsyncOperation.h"

#include "Framework/Platform/Bridge/akContext.h"
#include "Framework/Platform/Bridge/akDynamicDispatch.h"
#include "Framework/Platform/Bridge/akProgress.h"
#include "Framework/UI/akUIAsyncOperation.h"

#include <QCoreApplication>
#include <QDebug>
#include <QTimer>
#include <QVariant>

#include <stdexcept>

/// What the engine's completion signals reach. The connections stay with
/// the engine operation, so none is ever cut while its worker sends; once the
/// platform object is gone, the relay finds no owner and does nothing. Only
/// the main thread reads the owner.
struct akAsyncOperation::Relay {
    std::weak_ptr<akAsyncOperation> owner;
};

namespace {

/// A completion signal's callable; it owns what it calls.
template <class Call>
class akAsyncOperationSignalCall : public vxRTB::FunctionArg<akUI::AsyncOperation*> {
public:
    explicit akAsyncOperationSignalCall(Call call) : mCall(std::move(call)) {}
    void call(akUI::AsyncOperation*) override { mCall(); }

private:
    Call mCall;
};

template <class Call>
vxRTB::FunctionArg<akUI::AsyncOperation*>* akAsyncOperationCallable(Call call)
{
    return new akAsyncOperationSignalCall<Call>(std::move(call));
}

}  // namespace

std::shared_ptr<akAsyncOperation> akAsyncOperation::create(vx::Reference<akUI::AsyncOperation> operation)
{
    std::shared_ptr<akAsyncOperation> made(new akAsyncOperation(std::move(operation)));
    made->mRelay->owner = made;
    return made;
}

akAsyncOperation::akAsyncOperation(vx::Reference<akUI::AsyncOperation> operation)
    : mOperation(std::move(operation)), mRelay(std::make_shared<Relay>())
{
    // On the worker, after its work: the steps, then the completion, run
    // later on the main thread.
    mOperation->sigAsyncCompletion.addCallback(akAsyncOperationCallable([relay = mRelay] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [relay] {
                if (std::shared_ptr<akAsyncOperation> owner = relay->owner.lock())
                    owner->finishStep();
            },
            Qt::QueuedConnection);
    }));
    // On the cancelling (main) thread, after the worker has ended.
    mOperation->sigSyncCompletion.addCallback(akAsyncOperationCallable([relay = mRelay] {
        if (std::shared_ptr<akAsyncOperation> owner = relay->owner.lock())
            owner->callFinalizer();
    }));
}

akAsyncOperation::~akAsyncOperation() = default;

akProgress& akAsyncOperation::progress()
{
    if (!mProgress)
        mProgress = std::make_unique<akProgress>(mOperation->progress());
    return *mProgress;
}

void akAsyncOperation::startWithFinalizer(std::function<void()> completion)
{
    if (mStarted)
        throw std::logic_error("akAsyncOperation: started twice");
    progress();
    mStarted = true;
    mFinalizer = std::move(completion);
    mKeepAlive = shared_from_this();
    mOperation->start();
}

void akAsyncOperation::cancelAndFinalizeSync()
{
    if (mCompleted)
        return;
    // Keeps this object while the completion it runs lets go of it.
    const std::shared_ptr<akAsyncOperation> keep = shared_from_this();
    mOperation->cancelAndFinalizeSync();
}

QVariant akAsyncOperation::finalizeOp()
{
    if (!mResult)
        mResult = std::make_unique<QVariant>(akDynamicDispatch::itemAsObject(mOperation->finalize()));
    return *mResult;
}

// One step a turn, on a timer: the window's paints and input come between
// two steps, as between two turns of any other work.
void akAsyncOperation::finishStep()
{
    if (mCompleted)
        return;
    if (mOperation->finishesInSteps()) {
        bool done = true;
        try {
            const akContext step(akContext::InteractionPerform);
            done = mOperation->finishStep();
        } catch (const std::exception& error) {
            // Its finalize tells how it ended.
            qWarning() << "a background operation's step failed:" << error.what();
        }
        if (!done) {
            QTimer::singleShot(0, QCoreApplication::instance(), [relay = mRelay] {
                if (std::shared_ptr<akAsyncOperation> owner = relay->owner.lock())
                    owner->finishStep();
            });
            return;
        }
    }
    callFinalizer();
}

// The completion runs once: the second signal, in whichever order the two
// arrive, finds it gone.
void akAsyncOperation::callFinalizer()
{
    if (mCompleted || !mFinalizer)
        return;
    mCompleted = true;
    const std::function<void()> completion = std::move(mFinalizer);
    mFinalizer = nullptr;
    const std::shared_ptr<akAsyncOperation> keep = std::move(mKeepAlive);
    completion();
}
