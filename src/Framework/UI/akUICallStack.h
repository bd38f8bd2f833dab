// akUI::CallStack, the nesting of one document's entries into the engine.
#pragma once

#include <memory>

#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Base/RuntimeBinding/vxRTBSignal.h"
#include "Framework/Support/akSupportAccess.h"
#include "Framework/Support/akSupportContext.h"

namespace akSupport {
class CallInfo;
class ContextController;
}  // namespace akSupport
namespace akEV {
class Client;
class Dispatcher;
class Event;
class IdleFunction;
}  // namespace akEV

namespace akUI {

class UndoManager;

/// Every entry into the engine (a named function, an input event, a timer,
/// an idle pass) is a call in a context mode; the mode decides what the call
/// does:
///
///   mode                txn type  own operation, its transaction    redraw
///   InteractionStart    Default   yes, begins the interaction       yes
///   InteractionPerform  Default   yes, joins the interaction's       yes
///   InteractionEnd      Default   yes, ends the interaction          yes
///   InteractionScope    Undecided passive, no lock                   no
///   Momentary           Normal    yes, one undo step                 yes
///   Transient           Transient yes, no undo step                  yes
///   Const               Default   passive; skips updates             no
///   ConstWithRedraw     Default   yes, no transaction                yes
///   NoTxn               NoTxn     yes, commits an open transaction   yes
///   Undecided           Undecided passive (events open their own)    no
///   AppOnly, Bare       never reach a call stack
///
/// A call begins an operation only when it is the outermost call that is not
/// passive (every earlier entry of the mode list is passive). The operation's
/// end updates the document (sigOperationEnding) and commits its transaction
/// unless an interaction is in progress; a claimed interaction keeps one
/// Normal transaction open until it ends, so that it is one undo step, and
/// an interaction that begins while one is in progress joins it. When
/// an exception leaves a call whose operation would commit, the transaction
/// is rolled back instead: a half-done change never becomes an undo step.
/// When the outermost call ends and a redraw is wanted, sigDraw fires.
///
/// The call information (the services of akSupport::ci()) is made by the
/// outermost call, or by a nested one that finds none, and deleted by the
/// call that made it. One recursive mutex serialises calls of all threads;
/// InteractionScope takes none. Events and idle passes: main thread only.
class CallStack {
public:
    /// `constructionInfo` is current until the first call; never deleted here.
    CallStack(akSupport::CallInfo& constructionInfo, akSupport::ContextController& controller, UndoManager* undo,
              akEV::Dispatcher* dispatcher);
    ~CallStack();
    CallStack(const CallStack&) = delete;
    CallStack& operator=(const CallStack&) = delete;

    /// Forgets the construction call information.
    void clearConstructionCall();

    void beginContext(const akSupport::Context& context);
    void endContext(const akSupport::Context& context);

    akSupport::Access& access() { return mAccess; }
    akSupport::CallInfo* callInfo() const { return mCallInfo; }
    bool transactionOpen() const { return mTransactionOpen; }
    bool interactionInProgress() const { return mInteractionInProgress; }

    /// After a transaction has started; true for a transient one.
    vxRTB::SignalArg<bool> sigTxnStarted;
    /// When an operation ends, with the innermost open mode: update here.
    vxRTB::SignalArg<akSupport::Context::Mode> sigOperationEnding;
    /// At the end of the outermost call when a redraw is wanted.
    vxRTB::SignalArg<akSupport::Context::Mode> sigDraw;
    /// After a call information was made, and before it is deleted.
    vxRTB::SignalArg<akSupport::CallInfo&> sigCallInfoCreated;
    vxRTB::SignalArg<akSupport::CallInfo&> sigCallInfoDestroyed;

private:
    void beginCall(akSupport::Context::Mode mode);
    void endCall(akSupport::Context::Mode mode);
    bool operationTestPasses() const;
    void beginOperation(akSupport::TransactionType type, bool interactive);
    void endOperation(akSupport::TransactionType type, bool unwinding = false);
    void beginInteraction();
    void endInteraction();
    void startTransaction(bool transient);
    void commitTransaction(bool transient);
    void startNestedUITransaction();
    void commitNestedUITransaction() noexcept;
    void createCallInfo();
    void destroyCallInfo();
    bool anyOpen(akSupport::Context::Mode a, akSupport::Context::Mode b) const;

    void onInteractionStarted(akEV::Client& client);
    void onInteractionEnding(akEV::Client& client);
    void onInteractionEnded(akEV::Client& client);
    void onPreEvent(const akEV::Event& event);
    void onPostEvent(const akEV::Event& event);
    void onIdleTaskListChanged();
    void onIdle(akEV::IdleFunction* function);

    vxRTB::SignalClient mSignalClient;
    akSupport::Access mAccess;
    vx::vector<akSupport::Context::Mode> mModes;  // innermost last, InteractionScope in front
    akSupport::ContextController& mController;
    UndoManager* mUndo;
    std::unique_ptr<akEV::IdleFunction> mIdleFunction;
    akSupport::CallInfo* mCallInfo;  // owned, except the construction one
    int mDepth = 0;
    int mCallInfoDepth = 0;
    int mCurrentType = -1;
    int mInteractionDepth = 0;  // interactions begun and not ended, nested ones joining the outermost
    bool mTransactionOpen = false;
    bool mInteractionInProgress = false;
    bool mNestedUITransactionOpen = false;
    bool mInteractionBegun = false;
    bool mInteractionEnding = false;
    bool mRedrawWanted = true;
};

}  // namespace akUI
