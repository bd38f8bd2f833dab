/*
 * Keeps signals, clients and connections as doubly linked lists whose heads live in the signal or
 * the client. Adding pushes an item to the front of the signal's list and, when a client is given,
 * pairs it with a second item in the client's list. The ways of cutting end in Item::destroy,
 * which takes the partner along, waits for holds, unlinks and then frees.
 */
#include "Components/Base/RuntimeBinding/vxRTBSignal.h"

#include <memory>

namespace vxRTB {

using Item = SignalBase::connectionItem;

Item::connectionItem(FunctionBase* fn, connectionItem** owner) : mFn(fn), mOwner(owner)
{
    mNext = *owner;
    if (mNext)
        mNext->mPrev = this;
    *owner = this;
}

void Item::destroy()
{
    // Both partner pointers are cleared before the recursion, so the partner's destroy cannot come
    // back here. A second run, started by the last unlock, skips this step.
    if (connectionItem* partner = mPartner) {
        partner->mPartner = nullptr;
        mPartner = nullptr;
        partner->destroy();
    }
    if (mHolds != 0) {
        // Stays linked, so the send holding it can still step to the next item.
        mPending = true;
        return;
    }
    if (mOwner)
        unlink();
    delete mFn;
    delete this;
}

void Item::unlink()
{
    if (mPrev)
        mPrev->mNext = mNext;
    else
        *mOwner = mNext;
    if (mNext)
        mNext->mPrev = mPrev;
    mNext = nullptr;
    mPrev = nullptr;
    mOwner = nullptr;
}

void Item::destroyAll(connectionItem*& first)
{
    connectionItem* item = first;
    first = nullptr;
    while (item) {
        // Read before destroy, which may free the item.
        connectionItem* next = item->mNext;
        // Detached first: a send that holds the item then finds no next one.
        item->mNext = nullptr;
        item->mPrev = nullptr;
        item->mOwner = nullptr;
        item->destroy();
        item = next;
    }
}

int Item::count(const connectionItem* first)
{
    int n = 0;
    for (; first; first = first->mNext)
        ++n;
    return n;
}

SignalBase::~SignalBase()
{
    Item::destroyAll(mFirst);
}

Connection* SignalBase::addCallback(FunctionBase* fn) const
{
    std::unique_ptr<FunctionBase> owned(fn);
    Connection* item = new Item(owned.get(), &mFirst);
    // Until here owned frees fn if creating the item throws; from now on the item does.
    owned.release();
    return item;
}

Connection* SignalBase::addCallback(FunctionBase* fn, SignalClient& client) const
{
    Connection* item = addCallback(fn);
    Item* clientItem;
    try {
        clientItem = new Item(nullptr, &client.mFirst);
    } catch (...) {
        // Also deletes fn, so the caller must not free it when this throws.
        item->destroy();
        throw;
    }
    item->mPartner = clientItem;
    clientItem->mPartner = item;
    return item;
}

void SignalBase::disconnect(Connection* c)
{
    if (c && c->mOwner == &mFirst)
        c->destroy();
}

void SignalBase::disconnectInstance(void* obj)
{
    for (Item* item = mFirst; item;) {
        // While held, a destroyed item stays linked, so mNext below is still valid; the release
        // then frees it.
        Hold hold(*item);
        if (item->mFn->isInstance(obj))
            item->destroy();
        item = item->mNext;
    }
}

int SignalBase::numConnections() const
{
    return Item::count(mFirst);
}

SignalClient::~SignalClient()
{
    Item::destroyAll(mFirst);
}

int SignalClient::numConnections() const
{
    return Item::count(mFirst);
}

void SignalClient::blockConnections()
{
    for (Item* item = mFirst; item; item = item->mNext)
        item->mPartner->block();
}

void SignalClient::unblockConnections()
{
    for (Item* item = mFirst; item; item = item->mNext)
        item->mPartner->unblock();
}

void SignalClient::disconnectAll()
{
    Item::destroyAll(mFirst);
}

}  // namespace vxRTB
