/*
 * Checks how a message travels from the broadcaster to its handlers. A handler connects by asking
 * for the signal of one message type and priority and adding a callback to it; broadcast() then
 * passes the same message object to the callbacks by reference. The handlers append text to that
 * message, so its final contents show who ran and in which order. Disconnection during delivery,
 * exceptions and the broadcaster's destruction are checked as well.
 */
#include "Framework/Support/akSupportBroadcaster.h"

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

using akSupport::Broadcaster;

namespace {

struct RegisterMsg : Broadcaster::Message {
    std::string order;
};
struct DerivedMsg : RegisterMsg {};

// A handler that appends its name to the message it receives.
struct Handler {
    explicit Handler(const char* n) : name(n) {}
    void onMsg(RegisterMsg& msg) { msg.order += name; }
    void connect(Broadcaster& b, int priority)
    {
        // Tying the callback to client lets the connection be counted and cut from the handler's
        // side.
        b.getSignal<RegisterMsg>(priority).addCallback(
            new vxRTB::FunctionArgMember<RegisterMsg&, Handler>(this, &Handler::onMsg), client);
    }
    std::string name;
    vxRTB::SignalClient client;
};

TEST(Broadcaster, DeliversByPriorityThenNewestFirst)
{
    Broadcaster broadcaster;
    Handler a("A"), b("B"), late("1"), early("-1");
    late.connect(broadcaster, 1);
    a.connect(broadcaster, 0);
    b.connect(broadcaster, 0);
    early.connect(broadcaster, -1);

    RegisterMsg msg;
    broadcaster.broadcast(msg);
    // Priorities run in ascending order, whatever the order of connecting. Within priority 0, B
    // was added after A and so runs before it: "-1", "B", "A", "1".
    EXPECT_EQ(msg.order, "-1BA1");
}

TEST(Broadcaster, OneSignalPerTypeAndPriority)
{
    Broadcaster broadcaster;
    EXPECT_EQ(&broadcaster.getSignal<RegisterMsg>(0), &broadcaster.getSignal<RegisterMsg>(0));
    // The two signals have different types, so they are compared through their common base.
    EXPECT_NE(static_cast<vxRTB::SignalBase*>(&broadcaster.getSignal<RegisterMsg>(0)),
              static_cast<vxRTB::SignalBase*>(&broadcaster.getSignal<DerivedMsg>(0)));
}

TEST(Broadcaster, DeliversToTheExactTypeOnly)
{
    Broadcaster broadcaster;
    Handler base("base");
    base.connect(broadcaster, 0);
    DerivedMsg derived;
    broadcaster.broadcast(derived);  // nobody subscribed to DerivedMsg
    EXPECT_EQ(derived.order, "");
}

// Cuts another handler's connections from inside the broadcast.
struct Cutter {
    Handler* victim;
    void onMsg(RegisterMsg& msg)
    {
        msg.order += "C";
        victim->client.disconnectAll();
    }
};

TEST(Broadcaster, HandlerMayDisconnectAnotherDuringDelivery)
{
    Broadcaster broadcaster;
    Handler older("O");
    older.connect(broadcaster, 0);
    Cutter cutter{&older};
    broadcaster.getSignal<RegisterMsg>(0).addCallback(
        new vxRTB::FunctionArgMember<RegisterMsg&, Cutter>(&cutter, &Cutter::onMsg));

    RegisterMsg msg;
    broadcaster.broadcast(msg);  // the cutter, newer, runs first
    EXPECT_EQ(msg.order, "C");
    broadcaster.broadcast(msg);
    // The message is reused, so the second broadcast adds one more "C"; "O" stays absent because
    // the disconnection lasts.
    EXPECT_EQ(msg.order, "CC");
}

struct Throwing {
    void onMsg(RegisterMsg&) { throw std::runtime_error("handler failed"); }
};

TEST(Broadcaster, HandlerExceptionEndsTheBroadcast)
{
    Broadcaster broadcaster;
    Handler after("after");
    after.connect(broadcaster, 1);
    Throwing thrower;
    broadcaster.getSignal<RegisterMsg>(0).addCallback(
        new vxRTB::FunctionArgMember<RegisterMsg&, Throwing>(&thrower, &Throwing::onMsg));
    RegisterMsg msg;
    EXPECT_THROW(broadcaster.broadcast(msg), std::runtime_error);
    // The thrower at priority 0 runs before the handler at priority 1, which is therefore never
    // reached.
    EXPECT_EQ(msg.order, "");
}

TEST(Broadcaster, DestructionResetsFirstTimeFlagsAndDisconnects)
{
    bool moduleA = false, moduleB = false;
    Handler handler("H");
    {
        Broadcaster broadcaster;
        broadcaster.addFirstTimeFlag(&moduleA);
        broadcaster.addFirstTimeFlag(&moduleB);
        // Adding the same flag twice is allowed.
        broadcaster.addFirstTimeFlag(&moduleA);
        handler.connect(broadcaster, 0);
        EXPECT_EQ(handler.client.numConnections(), 1);
    }
    EXPECT_TRUE(moduleA);
    EXPECT_TRUE(moduleB);
    // The handler outlives the broadcaster, so its client can still be asked after the signals are
    // gone.
    EXPECT_EQ(handler.client.numConnections(), 0);
}

}  // namespace
