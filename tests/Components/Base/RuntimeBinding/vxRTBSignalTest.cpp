/*
 * Exercises signals, the callables they hold and the clients that tie connections to a receiver's
 * lifetime. Many tests connect Receiver objects that append their name to a log, so the log shows
 * which callables ran and in what order. A connection made with a client is known to both sides,
 * and destroying the signal or the client must take it off the other. Several tests change the
 * connections from inside a send, through Receiver::during, to pin down what the running send
 * still calls.
 */
#include "Components/Base/RuntimeBinding/vxRTBSignal.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

using vxRTB::Connection;
using vxRTB::FunctionArgGlobal;
using vxRTB::FunctionArgMember;
using vxRTB::FunctionVoidGlobal;
using vxRTB::FunctionVoidMember;
using vxRTB::SignalArg;
using vxRTB::SignalClient;
using vxRTB::SignalVoid;

// A receiver that records its name in a shared log when called and can run
// an action inside the call.
struct Receiver {
    Receiver(std::string n, std::string* l) : name(std::move(n)), log(l) {}

    std::string name;
    std::string* log;
    std::function<void()> during;
    SignalClient client;

    void onSignal()
    {
        *log += name;
        // The name is logged first because the action may destroy this receiver; no member may be
        // used once it returns.
        if (during)
            during();
    }
    void onValue(int) { onSignal(); }
};

std::string gLog;
void globalA()
{
    gLog += "g";
}
void globalValue(int v)
{
    gLog += std::to_string(v);
}

// Passing r.client ties the connection to the receiver, so it ends with the receiver as well as
// with the signal. The returned pointer is needed only to cut or block this one connection.
Connection* connect(const SignalVoid& signal, Receiver& r)
{
    return signal.addCallback(new FunctionVoidMember<Receiver>(&r, &Receiver::onSignal), r.client);
}

TEST(vxRTBSignal, SendsNewestConnectionFirst)
{
    std::string log;
    Receiver a{"a", &log}, b{"b", &log}, c{"c", &log};
    SignalVoid signal;
    connect(signal, a);
    connect(signal, b);
    connect(signal, c);

    signal.send();
    EXPECT_EQ(log, "cba");
    EXPECT_EQ(signal.numConnections(), 3);
    EXPECT_TRUE(signal.isConnected());
}

TEST(vxRTBSignal, ConnectionCutDuringSendIsSkipped)
{
    std::string log;
    Receiver a{"a", &log}, b{"b", &log}, c{"c", &log};
    SignalVoid signal;
    connect(signal, a);
    Connection* toB = connect(signal, b);
    Connection* toC = connect(signal, c);
    // c cuts itself and b, the next in the list; a still runs.
    c.during = [&] {
        signal.disconnect(toC);
        signal.disconnect(toB);
    };

    signal.send();
    EXPECT_EQ(log, "ca");
    EXPECT_EQ(signal.numConnections(), 1);
}

TEST(vxRTBSignal, ConnectionAddedDuringSendWaitsForNextSend)
{
    std::string log;
    Receiver a{"a", &log}, b{"b", &log};
    SignalVoid signal;
    connect(signal, a);
    bool added = false;
    a.during = [&] {
        // The flag keeps the second send from connecting b once more.
        if (!added)
            connect(signal, b);
        added = true;
    };

    signal.send();
    EXPECT_EQ(log, "a");
    signal.send();
    // The first send logs a alone. The second starts with b, now the newest, and then a, which
    // gives a + ba.
    EXPECT_EQ(log, "aba");
}

TEST(vxRTBSignal, CallableMayDestroyTheSignal)
{
    std::string log;
    Receiver a{"a", &log}, b{"b", &log}, c{"c", &log};
    auto signal = std::make_unique<SignalVoid>();
    connect(*signal, a);
    connect(*signal, b);
    connect(*signal, c);
    b.during = [&] { signal.reset(); };

    signal->send();
    // The order is c, b, a. The signal is gone once b returns, so the send must stop there without
    // reading the list again, and a is not called.
    EXPECT_EQ(log, "cb");
    EXPECT_EQ(a.client.numConnections(), 0);
    EXPECT_EQ(b.client.numConnections(), 0);
}

TEST(vxRTBSignal, ReceiverMayDestroyItselfDuringSend)
{
    std::string log;
    Receiver a{"a", &log};
    auto b = std::make_unique<Receiver>("b", &log);
    SignalVoid signal;
    connect(signal, a);
    connect(signal, *b);
    // b is the newest and runs first, so the send has to find its way on to a after the receiver
    // it has just called is gone.
    b->during = [&] { b.reset(); };

    signal.send();
    EXPECT_EQ(log, "ba");
    EXPECT_EQ(signal.numConnections(), 1);
}

TEST(vxRTBSignal, DestroyingClientCutsItsConnections)
{
    std::string log;
    Receiver a{"a", &log};
    SignalVoid first;
    SignalArg<int> second;
    {
        Receiver b{"b", &log};
        connect(first, a);
        connect(first, b);
        // One client can hold connections to signals with different argument types.
        second.addCallback(new FunctionArgMember<int, Receiver>(&b, &Receiver::onValue), b.client);
        EXPECT_EQ(b.client.numConnections(), 2);
    }
    EXPECT_EQ(first.numConnections(), 1);
    EXPECT_FALSE(second.isConnected());

    first.send();
    // Sending on a signal without connections does nothing.
    second.send(1);
    EXPECT_EQ(log, "a");
}

TEST(vxRTBSignal, DestroyingSignalEmptiesClients)
{
    std::string log;
    Receiver a{"a", &log};
    {
        SignalVoid signal;
        connect(signal, a);
        // Connecting the same receiver twice makes two separate connections, and both must leave
        // the client when the signal goes.
        connect(signal, a);
        EXPECT_EQ(a.client.numConnections(), 2);
    }
    EXPECT_EQ(a.client.numConnections(), 0);
}

TEST(vxRTBSignal, BlocksNestAndSkipConnections)
{
    std::string log;
    Receiver a{"a", &log}, b{"b", &log};
    SignalVoid signal;
    Connection* toA = connect(signal, a);
    connect(signal, b);

    toA->block();
    toA->block();
    signal.send();
    toA->unblock();
    signal.send();
    toA->unblock();
    signal.send();
    // Two blocks need two unblocks. The first two sends reach b alone, and the third reaches b and
    // then a: b + b + ba.
    EXPECT_EQ(log, "bbba");

    log.clear();
    // Blocking through the client affects the connections of b and leaves a running, so the two
    // sends give a and then ba.
    b.client.blockConnections();
    signal.send();
    b.client.unblockConnections();
    signal.send();
    EXPECT_EQ(log, "aba");
}

TEST(vxRTBSignal, DisconnectIgnoresOtherSignalsConnections)
{
    std::string log;
    Receiver a{"a", &log};
    SignalVoid mine, other;
    connect(mine, a);
    Connection* foreign = connect(other, a);

    // The connection belongs to the other signal, though to the same client. Neither it nor a null
    // pointer may change anything in either signal.
    mine.disconnect(foreign);
    mine.disconnect(nullptr);
    EXPECT_EQ(mine.numConnections(), 1);
    EXPECT_EQ(other.numConnections(), 1);
}

TEST(vxRTBSignal, DisconnectInstanceRemovesOnlyThatObjectsMembers)
{
    std::string log;
    Receiver a{"a", &log}, b{"b", &log};
    // The log is global and shared between tests, so it is emptied before use.
    gLog.clear();
    SignalVoid signal;
    connect(signal, a);
    signal.addCallback(new FunctionVoidGlobal(&globalA));
    connect(signal, b);
    connect(signal, a);

    // Removes both connections of a, the oldest and the newest, and leaves the global function and
    // b between them.
    signal.disconnectInstance(&a);
    EXPECT_EQ(signal.numConnections(), 2);
    EXPECT_EQ(a.client.numConnections(), 0);
    signal.send();
    EXPECT_EQ(log, "b");
    EXPECT_EQ(gLog, "g");
}

TEST(vxRTBSignal, EachCallableGetsItsOwnCopyOfTheArgument)
{
    SignalArg<std::string> signal;
    std::string seen;
    struct Appender {
        std::string* seen;
        void onText(std::string text)
        {
            *seen += text + ";";
            text = "changed";
        }
    } appender{&seen};
    // No client is given, so nothing cuts these connections when appender goes; the signal must
    // not be sent after that.
    signal.addCallback(new FunctionArgMember<std::string, Appender>(&appender, &Appender::onText));
    signal.addCallback(new FunctionArgMember<std::string, Appender>(&appender, &Appender::onText));

    signal.send("x");
    // The first callable overwrites its parameter, so a shared argument would show up as changed
    // in the second entry.
    EXPECT_EQ(seen, "x;x;");
}

TEST(vxRTBSignal, ReferenceArgumentsPassThrough)
{
    SignalArg<int&> signal;
    struct Counter {
        void bump(int& n) { ++n; }
    } counter;
    signal.addCallback(new FunctionArgMember<int&, Counter>(&counter, &Counter::bump));
    signal.addCallback(new FunctionArgMember<int&, Counter>(&counter, &Counter::bump));

    int n = 0;
    signal.send(n);
    // Both callables increment the caller's own variable, 0 to 1 to 2; with copies it would stay
    // 0.
    EXPECT_EQ(n, 2);
}

TEST(vxRTBSignal, TwoArgumentSignalCallsMember)
{
    vxRTB::Signal2Args<int, const char*> signal;
    struct Sink {
        std::string got;
        void take(int n, const char* s) { got = std::to_string(n) + s; }
    } sink;
    signal.addCallback(new vxRTB::Function2ArgsMember<int, const char*, Sink>(&sink, &Sink::take));

    signal.send(7, "up");
    EXPECT_EQ(sink.got, "7up");
}

TEST(vxRTBSignal, ThrowingCallableReleasesItsHold)
{
    SignalArg<int> signal;
    struct Thrower {
        void fail(int) { throw std::runtime_error("boom"); }
    } thrower;
    Connection* c = signal.addCallback(new FunctionArgMember<int, Thrower>(&thrower, &Thrower::fail));

    EXPECT_THROW(signal.send(1), std::runtime_error);
    // Were the hold kept, the item would only be marked pending and stay listed.
    signal.disconnect(c);
    EXPECT_FALSE(signal.isConnected());
}

TEST(vxRTBSignal, CopiesStartWithoutConnections)
{
    std::string log;
    Receiver a{"a", &log};
    SignalVoid signal;
    connect(signal, a);

    SignalVoid copy(signal);
    SignalClient clientCopy(a.client);
    EXPECT_FALSE(copy.isConnected());
    EXPECT_EQ(clientCopy.numConnections(), 0);
    // Assignment, like copy construction, brings no connections along, and the source keeps its
    // own.
    copy = signal;
    EXPECT_FALSE(copy.isConnected());
    EXPECT_EQ(signal.numConnections(), 1);
}

TEST(vxRTBFunction, AnswersWhatItIsBoundTo)
{
    // A null log will do because no callable is invoked in this test; onSignal would dereference
    // it.
    Receiver a{"a", nullptr}, b{"b", nullptr};
    FunctionVoidGlobal global(&globalA);
    FunctionArgGlobal<int> globalWithArg(&globalValue);
    FunctionVoidMember<Receiver> member(&a, &Receiver::onSignal);

    EXPECT_TRUE(global.isGlobalFunction(reinterpret_cast<void*>(&globalA)));
    EXPECT_FALSE(globalWithArg.isGlobalFunction(reinterpret_cast<void*>(&globalA)));
    EXPECT_FALSE(global.isInstance(&a));
    EXPECT_TRUE(member.isInstance(&a));
    // The answer depends on the bound object and not on the member function, which is the same for
    // a and b.
    EXPECT_FALSE(member.isInstance(&b));
    EXPECT_FALSE(member.isGlobalFunction(reinterpret_cast<void*>(&globalA)));
}

TEST(vxRTBFunction, MemberCallableDispatchesVirtually)
{
    struct Base {
        virtual ~Base() = default;
        virtual void hit(int n) { got = -n; }
        int got = 0;
    };
    struct Derived : Base {
        void hit(int n) override { got = n; }
    } derived;
    // A pointer to a virtual member function dispatches on the object's dynamic type, so the
    // override stores 4 where Base::hit would store -4.
    FunctionArgMember<int, Base> callable(&derived, &Base::hit);

    callable.call(4);
    EXPECT_EQ(derived.got, 4);
}

}  // namespace
