// A call stack over the undo fixture's manager, on a controller that
// forwards every context to it, with virtual-time timers, an animation
// clock and a dispatcher; its signals are logged as text.
#pragma once

#include "Components/Base/RuntimeBinding/vxRTBFunction.h"
#include "Framework/Animation/akANMManager.h"
#include "Framework/Events/akEVClient.h"
#include "Framework/Events/akEVDispatcher.h"
#include "Framework/Events/akEVVirtualTimers.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Support/akSupportContextController.h"
#include "Framework/Support/akSupportMainThreadTask.h"
#include "Framework/UI/akUICallStack.h"
#include "akUIUndoTestSupport.h"

#include <string>

namespace callstacktest {

using Mode = akSupport::Context::Mode;

// Joins contexts to the call stack: opening or closing a Context on this controller arrives here
// and is handed on. The stack takes the controller in its own constructor, so the link back is a
// pointer set afterwards.
class ForwardingController : public akSupport::ContextController {
public:
    akSupport::Access& access() override { return stack->access(); }
    // Runs the task at once on the calling thread, so it is done and deleted when this returns.
    void submitTask(akSupport::MainThreadTask* task) override { task->executeAndDelete(); }
    void onBeginContext(const akSupport::Context& context) override { stack->beginContext(context); }
    void onEndContext(const akSupport::Context& context) override { stack->endContext(context); }

    // Null until the fixture's constructor sets it, so no Context may be opened on the controller
    // before that. Not owned.
    akUI::CallStack* stack = nullptr;
};

/// A client that is never asked anything: the tests send the dispatcher's
/// interaction signals themselves.
class IdleClient : public akEV::Client {
public:
    explicit IdleClient(akEV::Dispatcher& dispatcher) : Client(dispatcher, false) {}
    bool wantInteraction(akEV::InteractionType, const akEV::Event&) override { return false; }
    void startInteraction(akEV::InteractionType, const akEV::Event&) override {}
    void event(akEV::InteractionType, const akEV::Event&) override {}
    void endInteraction(akEV::InteractionType, const akEV::Event&) override {}
};

class CallStackFixture : public undotest::UndoFixture {
protected:
    CallStackFixture()
    {
        undo.initialize(false, false);
        controller.stack = &stack;
        // Lookups go to the open call's info when there is one, and to the construction info
        // otherwise, so services can be found both inside and outside a call.
        akSupport::setCallInfoFunc([this]() -> akSupport::CallInfo& {
            return stack.callInfo() ? *stack.callInfo() : construction;
        });
        // Filled by hand, because the listener that equips new call infos is not connected yet.
        addServices(construction);
        // Must come before the first Context: onCreated is what gives each new call info its
        // services.
        listen();
        stack.clearConstructionCall();
    }
    // The installed function captures this, so it is removed before the stack and the construction
    // info it reads are destroyed.
    ~CallStackFixture() override { akSupport::setCallInfoFunc(nullptr); }

    /// What happened since the last take, as "txn transient update draw
    /// ci+ ci- anim" words in order.
    std::string take() { return std::exchange(mLog, std::string()); }
    // Puts a space before every word but the first, so the log compares directly with a text such
    // as "ci+ ci- draw".
    void note(const char* word) { mLog += (mLog.empty() ? "" : " ") + std::string(word); }

    /// Changes the thing when a transaction is open.
    void changeIfTransacting(int value)
    {
        if (stack.transactionOpen())
            thing->setValue(value);
    }

    ForwardingController controller;
    akEV::Dispatcher dispatcher;
    akEV::VirtualTimers timers{&controller};
    akANM::Manager animation;
    akSupport::CallInfo construction;
    // Declared after the controller, dispatcher and construction info, because it is built from
    // them and has to be destroyed first.
    akUI::CallStack stack{construction, controller, &undo, &dispatcher};

private:
    void addServices(akSupport::CallInfo& info)
    {
        info.add(&cache.cache);
        // The type is spelled out so that the virtual timers are added as akEV::Timers, the base
        // that code asks for.
        info.add<akEV::Timers>(&timers);
        info.add(&animation);
    }
    void onTxn(bool transient) { note(transient ? "transient" : "txn"); }
    void onUpdate(Mode) { note("update"); }
    void onDraw(Mode) { note("draw"); }
    void onCreated(akSupport::CallInfo& info)
    {
        // Services go in before the word is logged, so the info is complete when work in the call
        // begins to use it.
        addServices(info);
        note("ci+");
    }
    void onDestroyed(akSupport::CallInfo&) { note("ci-"); }
    // Comes from the animation manager, not the stack, so its place in the log shows when the
    // clock ticks relative to the transaction and the update.
    void onPreUpdate() { note("anim"); }
    void listen()
    {
        using Self = CallStackFixture;
        stack.sigTxnStarted.addCallback(new vxRTB::FunctionArgMember<bool, Self>(this, &Self::onTxn), mClient);
        stack.sigOperationEnding.addCallback(new vxRTB::FunctionArgMember<Mode, Self>(this, &Self::onUpdate), mClient);
        stack.sigDraw.addCallback(new vxRTB::FunctionArgMember<Mode, Self>(this, &Self::onDraw), mClient);
        stack.sigCallInfoCreated.addCallback(
            new vxRTB::FunctionArgMember<akSupport::CallInfo&, Self>(this, &Self::onCreated), mClient);
        stack.sigCallInfoDestroyed.addCallback(
            new vxRTB::FunctionArgMember<akSupport::CallInfo&, Self>(this, &Self::onDestroyed), mClient);
        animation.sigPreUpdate.addCallback(new vxRTB::FunctionVoidMember<Self>(this, &Self::onPreUpdate), mClient);
    }

    std::string mLog;
    vxRTB::SignalClient mClient;
};

}  // namespace callstacktest
