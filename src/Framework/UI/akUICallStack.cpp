/*
 * Tracks nested entries into the engine and decides from them when to lock, open or commit
 * transactions, update and redraw. Contexts arrive through beginContext and endContext and events
 * through the dispatcher; both use beginCall and endCall for the lock and mode list, and
 * beginOperation and endOperation for transactions. The interaction signals edit the mode list
 * themselves and take no lock. Begins and ends must nest strictly, because an end reads the modes,
 * depths and flags that its begin left.
 */
#include "Framework/UI/akUICallStack.h"

#include "Components/Base/Utility/vxUtilIdleTask.h"
#include "Components/KRCache/vxKRCacheManager.h"
#include "Framework/Animation/akANMManager.h"
#include "Framework/Events/akEVDispatcher.h"
#include "Framework/Events/akEVEvent.h"
#include "Framework/Events/akEVTimers.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Support/akSupportContextController.h"
#include "Framework/Support/akSupportDebugPrint.h"
#include "Framework/Transaction/akTXNManager.h"
#include "Framework/UI/akUIUndoManager.h"

namespace akUI {

namespace {

using akSupport::Context;
using akSupport::DebugPrint;
using akSupport::kDebugCallStack1;
using akSupport::kDebugCallStack2;
using Mode = akSupport::Context::Mode;

// A passive mode fails operationTestPasses itself but lets a call nested inside it pass.
bool isPassiveMode(Mode mode)
{
    return mode == Context::InteractionScope || mode == Context::Const || mode == Context::Undecided;
}

// Leaving one of these modes only raises mRedrawWanted; drawing waits for the outermost call to
// end, so several nested changes give one redraw.
bool isRedrawingMode(Mode mode)
{
    switch (mode) {
    case Context::InteractionStart:
    case Context::InteractionPerform:
    case Context::InteractionEnd:
    case Context::Momentary:
    case Context::Transient:
    case Context::ConstWithRedraw:
    case Context::NoTxn:
        return true;
    default:
        return false;
    }
}

bool isKeyEvent(const akEV::Event& event)
{
    return event.getType() == akEV::EventType::KeyPress || event.getType() == akEV::EventType::KeyRelease;
}

// Motion gets a transient transaction, so moving the pointer adds no undo step. Other events get
// the default type, which opens nothing.
akSupport::TransactionType eventTransactionType(const akEV::Event& event)
{
    return event.getType() == akEV::EventType::MouseMotion ? akSupport::TransientTxnType : akSupport::DefaultTxnType;
}

}  // namespace

CallStack::CallStack(akSupport::CallInfo& constructionInfo, akSupport::ContextController& controller,
                     UndoManager* undo, akEV::Dispatcher* dispatcher)
    : mAccess(&controller), mController(controller), mUndo(undo), mCallInfo(&constructionInfo)
{
    // With no dispatcher, the stack is driven by contexts and idle tasks alone.
    if (dispatcher) {
        dispatcher->sigInteractionStarted.addCallback(
            new vxRTB::FunctionArgMember<akEV::Client&, CallStack>(this, &CallStack::onInteractionStarted),
            mSignalClient);
        dispatcher->sigInteractionEnding.addCallback(
            new vxRTB::FunctionArgMember<akEV::Client&, CallStack>(this, &CallStack::onInteractionEnding),
            mSignalClient);
        dispatcher->sigInteractionEnded.addCallback(
            new vxRTB::FunctionArgMember<akEV::Client&, CallStack>(this, &CallStack::onInteractionEnded),
            mSignalClient);
        dispatcher->sigPreEvent.addCallback(
            new vxRTB::FunctionArgMember<const akEV::Event&, CallStack>(this, &CallStack::onPreEvent), mSignalClient);
        dispatcher->sigPostEvent.addCallback(
            new vxRTB::FunctionArgMember<const akEV::Event&, CallStack>(this, &CallStack::onPostEvent), mSignalClient);
    }
    vxUtil::getIdleTasks().changed.addCallback(
        new vxRTB::FunctionVoidMember<CallStack>(this, &CallStack::onIdleTaskListChanged), mSignalClient);
}

// Defined here because the header only forward-declares akEV::IdleFunction, and the unique_ptr
// needs the complete type to delete it.
CallStack::~CallStack() = default;

void CallStack::clearConstructionCall()
{
    // Dropped without deleting, since the stack does not own it; the next beginCall then makes its
    // own.
    mCallInfo = nullptr;
    mCallInfoDepth = 0;
}

void CallStack::beginContext(const Context& context)
{
    DebugPrint trace("CallStack::beginContext", kDebugCallStack2);
    trace("beginContext %s", Context::kModeNames[context.mode()]);
    beginCall(context.mode());
    // The test reads the mode that beginCall has just added. endContext repeats it before endCall
    // removes that mode, so both ends reach the same answer.
    if (operationTestPasses())
        beginOperation(context.transactionType(), context.interactiveMode());
    if (context.mode() == Context::InteractionEnd) {
        DebugPrint ending("CallStack::endingInteraction", kDebugCallStack1);
        ending("endingInteraction");
        // beginOperation may have just opened a nested UI level; it is closed here, and the flag
        // below keeps another from opening until endOperation clears it.
        commitNestedUITransaction();
        mInteractionEnding = true;
    } else if (context.mode() == Context::InteractionStart) {
        beginInteraction();
    }
}

void CallStack::endContext(const Context& context)
{
    // Must precede endOperation, which leaves the transaction open for as long as
    // mInteractionInProgress is set.
    if (context.mode() == Context::InteractionEnd)
        endInteraction();
    if (operationTestPasses())
        endOperation(context.transactionType(), context.unwinding());
    endCall(context.mode());
    DebugPrint trace("CallStack::endContext", kDebugCallStack2);
    trace("endContext %s", Context::kModeNames[context.mode()]);
}

bool CallStack::operationTestPasses() const
{
    if (mModes.empty() || isPassiveMode(mModes.back()))
        return false;
    // Modes Undecided, Momentary pass for the Momentary call. With Momentary, Transient the inner
    // call fails, so it works inside the outer call's operation and transaction.
    for (int i = 0; i + 1 < mModes.size(); ++i)
        if (!isPassiveMode(mModes[i]))
            return false;
    return true;
}

void CallStack::beginCall(Mode mode)
{
    // Taken before any shared state is touched and released as the last step of endCall.
    if (mode != Context::InteractionScope)
        mAccess.mutex().lock();
    ++mDepth;
    if (!mCallInfo)
        createCallInfo();
    // A scope goes in front, so that the back of the list is still the innermost call.
    if (mode == Context::InteractionScope) {
        mModes.insert(mModes.begin(), mode);
    } else {
        mModes.push_back(mode);
        mController.contextStackHack().push_back(mode);
    }
}

void CallStack::endCall(Mode mode)
{
    bool outermost;
    if (mode == Context::InteractionScope) {
        mModes.erase(mModes.begin());
        outermost = false;
    } else {
        mModes.pop_back();
        mController.contextStackHack().pop_back();
        // A claimed interaction leaves its scope entry on the list between events, so a list
        // holding just that entry counts as empty; otherwise nothing would be drawn during a drag.
        outermost = mModes.empty() || (mModes.size() == 1 && mModes[0] == Context::InteractionScope);
    }
    // The depth is at least 1 here, while the construction information has depth 0, so that one
    // never matches and is never deleted.
    if (mDepth == mCallInfoDepth)
        destroyCallInfo();
    if (isRedrawingMode(mode))
        mRedrawWanted = true;
    // The flag is cleared before the signal, so a redraw requested while drawing is kept. The lock
    // is still held during the drawing.
    if (outermost && mRedrawWanted) {
        mRedrawWanted = false;
        sigDraw.send(mode);
    }
    --mDepth;
    if (mode != Context::InteractionScope)
        mAccess.mutex().unlock();
}

void CallStack::createCallInfo()
{
    mCallInfoDepth = mDepth;
    // Set before the signal, so that listeners already find it as the current information;
    // destroyCallInfo likewise signals before it deletes.
    mCallInfo = new akSupport::CallInfo;
    sigCallInfoCreated.send(*mCallInfo);
}

void CallStack::destroyCallInfo()
{
    sigCallInfoDestroyed.send(*mCallInfo);
    delete mCallInfo;
    mCallInfo = nullptr;
    mCallInfoDepth = 0;
}

bool CallStack::anyOpen(Mode a, Mode b) const
{
    for (Mode mode : mModes)
        if (mode == a || mode == b)
            return true;
    return false;
}

void CallStack::beginOperation(akSupport::TransactionType type, bool interactive)
{
    DebugPrint trace("CallStack::beginOperation", kDebugCallStack2);
    trace("beginOperation %s", akSupport::kTransactionTypeNames[type]);
    // A NoTxn operation has to close the transaction as the kind it was opened with, so the
    // earlier type is saved before being overwritten.
    const int previous = mCurrentType;
    mCurrentType = type;
    switch (type) {
    case akSupport::NormalTxnType:
    case akSupport::TransientTxnType:
        // An open transaction is joined: motion during an interaction asks for a transient one but
        // goes into the interaction's normal transaction.
        if (!mTransactionOpen)
            startTransaction(type == akSupport::TransientTxnType);
        break;
    case akSupport::NoTxnType:
        if (mTransactionOpen)
            commitTransaction(previous == akSupport::TransientTxnType);
        break;
    case akSupport::DefaultTxnType:
    case akSupport::UndecidedTxnType:
        break;
    }
    // Looks at the whole mode list, so a call nested in a Const one skips the animation update
    // too.
    if (!anyOpen(Context::Const, Context::ConstWithRedraw)) {
        if (akANM::Manager* animation = akSupport::ci().get<akANM::Manager>()) {
            animation->preUpdate();
            if (mTransactionOpen)
                animation->preExecute();
        }
    }
    if (interactive)
        startNestedUITransaction();
}

void CallStack::endOperation(akSupport::TransactionType type, bool unwinding)
{
    // During an interaction this is false, which keeps one transaction open over many operations
    // and makes them a single undo step.
    const bool commits = mTransactionOpen && !mInteractionInProgress;
    // The entry failed half-way: the document updates from the state before it.
    if (commits && unwinding && mUndo)
        mUndo->rollbackTransaction();
    // Sent while the transaction is still open, so changes made by the listeners belong to it.
    sigOperationEnding.send(mModes.back());
    // The nested UI level closes before the transaction around it.
    commitNestedUITransaction();
    mInteractionBegun = false;
    mInteractionEnding = false;
    // Also runs after a rollback, because the transaction still has to be closed and
    // mTransactionOpen cleared.
    if (commits)
        commitTransaction(mCurrentType == akSupport::TransientTxnType);
    mCurrentType = -1;
    DebugPrint trace("CallStack::endOperation", kDebugCallStack2);
    trace("endOperation %s", akSupport::kTransactionTypeNames[type]);
}

// An interaction held open across turns of the event loop (a bake's, from
// its start to its end) can meet another one, a touch dispatched meanwhile:
// the inner one joins the outer one's transaction and leaves it open. Had it
// opened a level of its own, its end would have closed only that level and
// ended the outer interaction with it, and the level left open would have
// kept every later change of the document out of its history.
void CallStack::beginInteraction()
{
    DebugPrint trace("CallStack::beginInteraction", kDebugCallStack1);
    trace("beginInteraction");
    // An outer begin takes the depth to 1 and does the work; an inner one takes it to 2 and
    // returns. The inner end drops it to 1 and returns, and the outer end reaches 0 and finishes.
    if (mInteractionDepth++ > 0)
        return;
    if (vxKRCache::Manager* cache = akSupport::ci().get<vxKRCache::Manager>())
        cache->startInteraction();
    startTransaction(false);
    mInteractionInProgress = true;
    mInteractionBegun = true;
}

void CallStack::endInteraction()
{
    // An end without a begin is ignored, so the depth cannot go negative.
    if (mInteractionDepth == 0 || --mInteractionDepth > 0)
        return;
    mInteractionInProgress = false;
    if (vxKRCache::Manager* cache = akSupport::ci().get<vxKRCache::Manager>())
        cache->endInteraction();
    DebugPrint trace("CallStack::endInteraction", kDebugCallStack1);
    trace("endInteraction");
}

void CallStack::startTransaction(bool transient)
{
    // Set even without an undo manager, so the rest of the stack and the sigTxnStarted listeners
    // behave the same with or without one.
    mTransactionOpen = true;
    if (transient) {
        DebugPrint trace("CallStack::startTransaction", kDebugCallStack2);
        trace("startTransientTransaction");
        if (mUndo)
            mUndo->startTransientTransaction();
    } else {
        DebugPrint trace("CallStack::startTransaction", kDebugCallStack2);
        trace("startTransaction");
        if (mUndo)
            mUndo->startTransaction();
    }
    sigTxnStarted.send(transient);
}

void CallStack::commitTransaction(bool transient)
{
    if (transient) {
        DebugPrint trace("CallStack::commitTransaction", kDebugCallStack2);
        trace("commitTransientTransaction");
        if (mUndo)
            mUndo->commitTransientTransaction();
    } else {
        DebugPrint trace("CallStack::commitTransaction", kDebugCallStack1);
        trace("commitTransaction");
        if (mUndo)
            mUndo->commitTransaction();
    }
    mTransactionOpen = false;
}

void CallStack::startNestedUITransaction()
{
    // A nested level is opened only inside a UI transaction that is already running, and not while
    // an interaction is just beginning or ending.
    akTXN::Manager* ui = mUndo ? mUndo->getUIManager() : nullptr;
    if (!ui || !ui->isTransacting() || mInteractionBegun || mInteractionEnding)
        return;
    DebugPrint trace("CallStack::startNestedUITransaction", kDebugCallStack2);
    trace("starting nested UI transaction");
    ui->startTransaction();
    mNestedUITransactionOpen = true;
}

void CallStack::commitNestedUITransaction() noexcept
{
    if (!mNestedUITransactionOpen)
        return;
    // Cleared before the commit, so that a commit that throws is not tried again. The flag is set
    // only when mUndo and its UI manager exist, so neither is checked below.
    mNestedUITransactionOpen = false;
    try {
        mUndo->getUIManager()->commitTransaction();
        DebugPrint trace("CallStack::commitNestedUITransaction", kDebugCallStack2);
        trace("commiting nested UI transaction");
    } catch (...) {
        // Called while an entry unwinds; a second exception would terminate.
    }
}

void CallStack::onInteractionStarted(akEV::Client&)
{
    // No beginCall runs here, so the information is made and deleted locally unless a surrounding
    // call already has one.
    const bool madeInfo = !mCallInfo;
    if (madeInfo)
        createCallInfo();
    // Goes in before the operation, because endOperation reads the back of the mode list, which
    // could otherwise be empty.
    mModes.insert(mModes.begin(), Context::InteractionScope);
    beginOperation(akSupport::DefaultTxnType, false);
    beginInteraction();
    endOperation(akSupport::DefaultTxnType);
    if (madeInfo)
        destroyCallInfo();
}

void CallStack::onInteractionEnding(akEV::Client&)
{
    DebugPrint trace("CallStack::onInteractionEnding", kDebugCallStack1);
    trace("endingInteraction");
    commitNestedUITransaction();
    mInteractionEnding = true;
}

void CallStack::onInteractionEnded(akEV::Client&)
{
    const bool madeInfo = !mCallInfo;
    if (madeInfo)
        createCallInfo();
    beginOperation(akSupport::DefaultTxnType, false);
    // Placed between the two operation calls, so that endOperation sees no interaction in progress
    // and commits its transaction.
    endInteraction();
    endOperation(akSupport::DefaultTxnType);
    if (madeInfo)
        destroyCallInfo();
    // Removed last, since endOperation above still needs an entry on the list.
    mModes.erase(mModes.begin());
}

void CallStack::onPreEvent(const akEV::Event& event)
{
    // Undecided is passive, so a context opened by an event handler can still begin its own
    // operation. Key events open none here and leave that wholly to such contexts.
    beginCall(Context::Undecided);
    if (!isKeyEvent(event))
        beginOperation(eventTransactionType(event), true);
}

void CallStack::onPostEvent(const akEV::Event& event)
{
    if (!isKeyEvent(event))
        endOperation(eventTransactionType(event));
    // Plain motion does not ask for a redraw; it draws only if something called during the event
    // asked for one.
    if (event.getType() != akEV::EventType::MouseMotion)
        mRedrawWanted = true;
    endCall(Context::Undecided);
}

void CallStack::onIdleTaskListChanged()
{
    DebugPrint trace("CallStack::onIdleTaskListChanged", kDebugCallStack1);
    // The idle function exists only while there are tasks, so an empty list costs no idle passes.
    if (vxUtil::getIdleTasks().haveTasks()) {
        trace("CallStck create idle function.");
        mIdleFunction = akEV::Timers::current("the call stack's idle function").createIdleFunction();
        mIdleFunction->sigIdle.addCallback(
            new vxRTB::FunctionArgMember<akEV::IdleFunction*, CallStack>(this, &CallStack::onIdle), mSignalClient);
    } else {
        trace("CallStck deleted idle function.");
        mIdleFunction.reset();
    }
}

void CallStack::onIdle(akEV::IdleFunction*)
{
    // Has to stay open while the tasks run; its mode starts no transaction but asks for a redraw
    // at the end.
    Context context(&mController, Context::ConstWithRedraw);
    DebugPrint trace("CallStack::onIdle", kDebugCallStack1);
    trace("CallStck::onIdle");
    vxUtil::getIdleTasks().run();
}

}  // namespace akUI
