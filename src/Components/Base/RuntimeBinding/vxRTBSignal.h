// vxRTBSignal.h - signals, their connections, and the clients that tie
// connections to the lifetime of a receiving object.
//
// A signal is a list of connection items, newest first; each item owns the
// callable it calls. A connection made with a SignalClient has a second item
// in the client's list; destroying either end destroys the other. Sends hold
// the item they are calling, so a callable may disconnect itself or others,
// destroy its client or even the signal: a destroyed item that is held stays
// allocated, marked pending, until the hold is released.
//
// Nothing here is synchronised: one thread at a time.
#pragma once

#include <cassert>
#include <cstdint>

#include "Components/Base/RuntimeBinding/vxRTBFunction.h"

namespace vxRTB {

class SignalClient;

/// The untyped signal: a list of connections. The typed signals add `send`.
class SignalBase {
public:
    class connectionItem;

    SignalBase() = default;
    // A copy starts without connections: the original's callables belong to
    // receivers of the original. Assignment keeps the target's connections.
    SignalBase(const SignalBase&) {}
    SignalBase& operator=(const SignalBase&) { return *this; }
    ~SignalBase();

    /// Takes ownership of `fn` (made with new) and connects it first.
    /// Connecting does not change what the signal is, so it works on a const signal.
    connectionItem* addCallback(FunctionBase* fn) const;
    /// As above, and ties the connection to `client`.
    connectionItem* addCallback(FunctionBase* fn, SignalClient& client) const;

    /// Destroys `c` when it is a connection of this signal; otherwise does nothing.
    void disconnect(connectionItem* c);
    /// Destroys every connection whose callable is bound to `obj`.
    void disconnectInstance(void* obj);

    int numConnections() const;
    bool isConnected() const { return mFirst != nullptr; }

protected:
    /// Calls `callOne(FunctionBase&)` for every live, unblocked connection,
    /// newest first. Connections added meanwhile are not called.
    template <class Call>
    void sendEach(Call&& callOne) const;

private:
    friend class SignalClient;
    struct Hold;

    mutable connectionItem* mFirst = nullptr;
};

/// One end of a connection. The signal's item owns the callable; the item in
/// a client's list has none and only points at its partner.
class SignalBase::connectionItem {
public:
    connectionItem(const connectionItem&) = delete;
    connectionItem& operator=(const connectionItem&) = delete;

    /// A hold defers the item's destruction until the last hold is released.
    void lock()
    {
        assert(mHolds != UINT16_MAX);
        ++mHolds;
    }
    void unlock()
    {
        assert(mHolds != 0);
        if (--mHolds == 0 && mPending)
            destroy();
    }

    /// Blocks nest: a connection blocked twice needs two unblocks.
    void block()
    {
        assert(mBlocks != UINT16_MAX);
        ++mBlocks;
    }
    void unblock()
    {
        assert(mBlocks != 0);
        --mBlocks;
    }
    bool isBlocked() const { return mBlocks != 0; }

    /// Cuts the connection at both ends; freeing waits while the item is held.
    void destroy();

private:
    friend class SignalBase;
    friend class SignalClient;

    connectionItem(FunctionBase* fn, connectionItem** owner);
    ~connectionItem() = default;

    bool isCallable() const { return !mPending && mBlocks == 0; }
    void unlink();
    // Empties a signal's or client's list, destroying every item.
    static void destroyAll(connectionItem*& first);
    static int count(const connectionItem* first);

    connectionItem* mNext = nullptr;
    connectionItem* mPrev = nullptr;     // none for the first item: the owner's head links to it
    FunctionBase* mFn;                   // owned; none on a client's side
    connectionItem** mOwner;             // the head of the owning list; none once detached
    connectionItem* mPartner = nullptr;  // the other end of a connection made with a client
    std::uint16_t mHolds = 0;
    std::uint16_t mBlocks = 0;
    bool mPending = false;  // destroyed while held
};

/// The handle of a connection: its item on the signal's side.
using Connection = SignalBase::connectionItem;

/// Kept inside, or as a base of, a receiving object: every connection made
/// with the client is cut when the client is destroyed.
class SignalClient {
public:
    SignalClient() = default;
    // Like a signal, a copy starts empty: connections call the original.
    SignalClient(const SignalClient&) {}
    SignalClient& operator=(const SignalClient&) { return *this; }
    ~SignalClient();

    int numConnections() const;
    /// Blocks (or unblocks) every connection made with this client, as an
    /// object does while it is not live.
    void blockConnections();
    void unblockConnections();
    /// Cuts every connection made with this client.
    void disconnectAll();

private:
    friend class SignalBase;

    Connection* mFirst = nullptr;
};

struct SignalBase::Hold {
    explicit Hold(connectionItem& held) : item(held) { item.lock(); }
    ~Hold() { item.unlock(); }  // also when a callable throws
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    connectionItem& item;
};

template <class Call>
void SignalBase::sendEach(Call&& callOne) const
{
    // Nothing of the signal is touched after the first read: a callable may
    // destroy the signal, which detaches the held item and so ends the loop.
    for (connectionItem* item = mFirst; item;) {
        Hold hold(*item);
        if (item->isCallable())
            callOne(*item->mFn);
        // Read after the call, so connections cut by the callable are skipped.
        item = item->mNext;
    }
}

/// A signal without arguments.
class SignalVoid : public SignalBase {
public:
    // Typed connecting, so a callable of another kind cannot be connected.
    Connection* addCallback(FunctionVoid* fn) const { return SignalBase::addCallback(fn); }
    Connection* addCallback(FunctionVoid* fn, SignalClient& client) const
    {
        return SignalBase::addCallback(fn, client);
    }

    void send() const
    {
        sendEach([](FunctionBase& fn) { static_cast<FunctionVoid&>(fn).call(); });
    }
};

/// A one-argument signal; each callable gets its own copy of a by-value argument.
template <class A>
class SignalArg : public SignalBase {
public:
    Connection* addCallback(FunctionArg<A>* fn) const { return SignalBase::addCallback(fn); }
    Connection* addCallback(FunctionArg<A>* fn, SignalClient& client) const
    {
        return SignalBase::addCallback(fn, client);
    }

    void send(A arg) const
    {
        sendEach([&arg](FunctionBase& fn) { static_cast<FunctionArg<A>&>(fn).call(arg); });
    }
};

/// A two-argument signal.
template <class A, class B>
class Signal2Args : public SignalBase {
public:
    Connection* addCallback(Function2Args<A, B>* fn) const { return SignalBase::addCallback(fn); }
    Connection* addCallback(Function2Args<A, B>* fn, SignalClient& client) const
    {
        return SignalBase::addCallback(fn, client);
    }

    void send(A a, B b) const
    {
        sendEach([&a, &b](FunctionBase& fn) { static_cast<Function2Args<A, B>&>(fn).call(a, b); });
    }
};

}  // namespace vxRTB
