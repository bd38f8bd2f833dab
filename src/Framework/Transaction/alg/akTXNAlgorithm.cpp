/*
 * Carries out the steps that take an object in and out of existence, keeping the manager's memory
 * overhead in line with its extant flag.
 */
#include "Framework/Transaction/alg/akTXNAlgorithm.h"

#include "Framework/Transaction/IO/akTXNSnapshot.h"
#include "Framework/Transaction/akTXNMgrData.h"
#include "Framework/Transaction/akTXNObject.h"

namespace akTXN {

void Algorithm::account(Object* object, int size)
{
    // Only the difference is added: going from 48 to 0 lowers the total by 48, and repeating the
    // call changes nothing.
    mData.memoryOverhead() += size - object->mAccountedSize;
    object->mAccountedSize = size;
}

void Algorithm::destroy(Object* object)
{
    // The hook still sees the members; the size is taken after clearing, so released values are
    // not counted.
    object->onTxnDestroyed();
    ClearObject{mData}(object);
    account(object, static_cast<int>(object->txnGetSize()));
    object->setTxnExtant(false);
}

bool Algorithm::deleteObject(Object* object)
{
    // Must precede txnDelete(), after which the object may be gone.
    account(object, 0);
    return object->txnDelete();
}

void Algorithm::makeExtant(Object* object)
{
    account(object, 0);
    object->setTxnExtant(true);
}

void Algorithm::makeNonExtant(Object* object)
{
    account(object, static_cast<int>(object->txnGetSize()));
    object->setTxnExtant(false);
}

void Algorithm::restoredNotice(Object* object)
{
    object->onTxnRestored();
}

void Algorithm::modifiedNotice(Object* object)
{
    object->onTxnModified();
}

void Algorithm::lock(Object* object)
{
    object->mLocked = true;
}

void Algorithm::unlock(Object* object)
{
    object->mLocked = false;
}

}  // namespace akTXN
