/*
 * Forwards an object's life events to its manager, which decides what to record, and supplies the
 * base level of the member description and size that derived classes extend.
 */
#include "Framework/Transaction/akTXNObject.h"

#include "Framework/Transaction/akTXNManager.h"

namespace akTXN {

Object::Object(Manager* manager) : mManager(manager)
{
    mManager->onCreated(this);
}

Object::~Object()
{
    mManager->onDeleted(this);
    mConnections.disconnectAll();
}

void Object::onTransact(Serializer& s)
{
    s.doStart(this, nullptr);
    s.doEnd(this);
}

void Object::onTxnGetSize(ObjectSize& size) const
{
    size.raiseBase(sizeof(Object));
}

bool Object::txnDelete()
{
    delete this;
    return true;
}

void Object::transact()
{
    mManager->onTransact(this);
}

void Object::txnDestroy()
{
    mManager->onDestroyed(this);
}

unsigned Object::txnGetSize() const
{
    ObjectSize size;
    onTxnGetSize(size);
    return size.get();
}

void Object::setTxnExtant(bool extant)
{
    // Blocks nest, so only a change of the flag moves them.
    if (extant != mExtant) {
        if (extant)
            mConnections.unblockConnections();
        else
            mConnections.blockConnections();
    }
    // Stored before the hook, so an override of onTxnExtant reads the new value. The hook runs
    // even when the flag did not change.
    mExtant = extant;
    onTxnExtant();
}

}  // namespace akTXN
