/*
 * Records changes to transacted objects and moves between undo states, which form a tree joined by
 * transactions. Objects report creation, change and destruction here, and the reports are kept as
 * bulletins, at most one per object, in the innermost open level. Commit gives the open
 * transaction a new target state, while rollback and rollToState leave the undoing to Roll. No
 * member names the open transaction: it is found as the last outgoing one of mCurrent that has no
 * target state yet.
 */
#include "Framework/Transaction/akTXNManager.h"

#include "Framework/Transaction/IO/akTXNSnapshot.h"
#include "Framework/Transaction/akTXNMgrData.h"
#include "Framework/Transaction/akTXNRefCountedObject.h"
#include "Framework/Transaction/akTXNStateImpl.h"
#include "Framework/Transaction/akTXNTransaction.h"
#include "Framework/Transaction/alg/akTXNAlgorithm.h"
#include "Framework/Transaction/alg/akTXNDeleteBulletins.h"
#include "Framework/Transaction/alg/akTXNDeleteStates.h"
#include "Framework/Transaction/alg/akTXNRoll.h"

#include <cassert>

namespace akTXN {

Manager::Manager()
{
    initialize();
}

Manager::~Manager()
{
    checkThread();
    // The states go first, because DeleteStates works on the data that is freed next.
    deleteAllStates();
    delete mData;
}

void Manager::initialize()
{
    mData = new MgrData;
    mRoot = mCurrent = new StateImpl(this, mData->tags().allocTag());
}

void Manager::deleteAllStates()
{
    DeleteStates(*mData, mRoot, mCurrent).deleteAllStates();
}

// mEnabled is left alone, but the new MgrData starts with a default serialization factory and
// fresh tags. A factory set earlier must therefore be set again, and the new root gets tag 0.
void Manager::clear()
{
    checkThread();
    deleteAllStates();
    delete mData;
    initialize();
}

void Manager::checkObjects()
{
    if (ObjectChecksum* checksum = mData->checksum())
        checksum->check(*mData);
}

Transaction* Manager::openTransaction() const
{
    if (!mCurrent || mCurrent->outgoing().empty())
        return nullptr;
    // With two committed branches and one transaction just started, the list holds three entries
    // and the third has a null to().
    Transaction* last = mCurrent->outgoing().back();
    return last->to() ? nullptr : last;
}

void Manager::startTransaction()
{
    checkThread();
    if (!mEnabled)
        return;
    checkObjects();
    if (Transaction* t = openTransaction())
        t->pushSubTransaction();
    else
        mCurrent->outgoing().push_back(new Transaction(mCurrent));
}

vx::Reference<State> Manager::commitTransaction()
{
    checkThread();
    if (!mEnabled)
        return {};
    Transaction* t = openTransaction();
    assert(t && "commit without an open transaction");
    if (!t)
        return {};
    // Two starts need two commits: the first merges the inner level and returns null, the second
    // gets past this branch and makes the state.
    if (t->haveSubTransactions()) {
        t->popSubTransaction(*mData);
        checkObjects();
        return {};
    }
    StateImpl* previous = mCurrent;
    StateImpl* next = new StateImpl(this, mData->tags().allocTag());
    t->setTo(next);
    next->setIncoming(t);
    // Moves before the old state may be deleted, because DeleteStates is told which state is
    // current.
    mCurrent = next;
    vx::Reference<State> result(next);
    // With no handle left on the old state, no later unref() would report it through
    // onStateReleased, so it is offered for deletion here.
    if (previous->refs() == 0)
        DeleteStates(*mData, mRoot, mCurrent).deleteState(previous);
    checkObjects();
    return result;
}

void Manager::rollbackTransaction()
{
    checkThread();
    if (!mEnabled)
        return;
    Transaction* t = openTransaction();
    assert(t && "rollback without an open transaction");
    if (!t)
        return;
    // While this is set, onFinalUnref ignores objects whose count drops to 0 and isTransacting()
    // is false.
    mRolling = true;
    BulletinSet& set = t->getBulletinSet();
    Roll(*mData, mCurrent).undoSet(set);
    DeleteBulletins(*mData, DeleteBulletins::DeleteCreated)(set);
    mRolling = false;
}

void Manager::abortTransaction()
{
    checkThread();
    if (!mEnabled)
        return;
    Transaction* t = openTransaction();
    assert(t && "abort without an open transaction");
    if (!t)
        return;
    // Comes before the level is closed, since rollbackTransaction finds the set to undo through
    // openTransaction().
    rollbackTransaction();
    if (t->haveSubTransactions()) {
        t->popSubTransaction(*mData);
    } else {
        mCurrent->outgoing().pop_back();
        delete t;
    }
    checkObjects();
}

void Manager::rollToState(State* state)
{
    checkThread();
    StateImpl* target = static_cast<StateImpl*>(state);
    assert(target && target->manager() == this && "rolling to a state of another tree");
    if (!target || target->manager() != this || target == mCurrent)
        return;
    // Stays set until the state left behind has been dealt with, so references dropped by that
    // deletion record and delete nothing through onFinalUnref either.
    mRolling = true;
    StateImpl* previous = mCurrent;
    Roll(*mData, mCurrent).rollToState(target);
    mCurrent = target;
    if (previous->refs() == 0)
        DeleteStates(*mData, mRoot, mCurrent).deleteState(previous);
    mRolling = false;
}

// Both managers check their thread here, so the old one must have been handed over first. A live
// object has an accounted size of 0, so no memory overhead needs to move with it.
void Manager::adopt(Object& object)
{
    checkThread();
    Manager* from = object.mManager;
    assert(from != this && !from->mEnabled && object.isTxnExtant() && !object.isTxnLocked() &&
           "only a live object of a manager that records nothing changes manager");
    // Recording nothing, the old manager holds no bulletin or state naming
    // the object; its checker alone still knows it.
    from->onDeleted(&object);
    object.mManager = this;
    onCreated(&object);
}

void Manager::enable(bool on)
{
    checkThread();
    mEnabled = on;
    // While recording is off, onTransact returns before it marks an entry invalid, so the stored
    // hashes would go stale unnoticed.
    if (!on)
        if (ObjectChecksum* checksum = mData->checksum())
            checksum->invalidateAll();
}

bool Manager::isTransacting() const
{
    checkThread();
    return mEnabled && !mRolling && openTransaction();
}

bool Manager::isTransactionOpenAndEmpty() const
{
    checkThread();
    if (!mEnabled)
        return false;
    Transaction* t = openTransaction();
    return t && t->getBulletinSet().empty();
}

vx::Reference<State> Manager::getCurrentState() const
{
    checkThread();
    return vx::Reference<State>(mCurrent);
}

vx::Reference<State> Manager::getPreviousState(State* state) const
{
    checkThread();
    Transaction* incoming = static_cast<StateImpl*>(state)->incoming();
    return incoming ? vx::Reference<State>(incoming->from()) : vx::Reference<State>();
}

bool Manager::isPreviousTransactionEmpty(State* state) const
{
    checkThread();
    Transaction* incoming = static_cast<StateImpl*>(state)->incoming();
    // The root has no incoming transaction and so gives false.
    return incoming && incoming->getBulletinSet().empty();
}

std::uint32_t Manager::getMemoryOverhead() const
{
    checkThread();
    return static_cast<std::uint32_t>(mData->memoryOverhead() + mData->ss().getSizeInBytes());
}

void Manager::setSerializationFactory(const vx::Reference<SerializationFactory>& factory)
{
    checkThread();
    mData->replaceSerializationFty(factory);
}

void Manager::onCreated(Object* object)
{
    checkThread();
    if (ObjectChecksum* checksum = mData->checksum())
        checksum->onObjectCreated(object);
    if (!mEnabled)
        return;
    Transaction* t = openTransaction();
    assert(t && "a transacted object created outside a transaction");
    // Reached from Object's constructor, where the derived members do not exist yet, so the
    // bulletin takes the pointer and no snapshot.
    if (t)
        t->getBulletinSet().addBulletin(new Bulletin(object, Bulletin::Created));
}

void Manager::onTransact(Object* object)
{
    checkThread();
    if (!mEnabled)
        return;
    Transaction* t = openTransaction();
    assert(t && "a transacted object changed outside a transaction");
    if (!t)
        return;
    if (ObjectChecksum* checksum = mData->checksum())
        checksum->onObjectModified(object);
    BulletinSet& set = t->getBulletinSet();
    // The first change in a level decides what undo restores. If a member goes from 1 to 2 to 3
    // with a transact() before each step, the snapshot holds 1 and the second call ends here. A
    // sub-transaction has its own set and takes its own snapshot.
    if (set.findBulletin(object))
        return;
    Serialization* snapshot = SerializeObject{*mData}(object);
    set.addBulletin(new Bulletin(object, Bulletin::Modified, snapshot));
}

void Manager::onDestroyed(Object* object)
{
    checkThread();
    Algorithm alg(*mData);
    if (!mEnabled) {
        alg.destroy(object);
        alg.deleteObject(object);
        return;
    }
    Transaction* t = openTransaction();
    assert(t && "a transacted object destroyed outside a transaction");
    if (!t)
        return;
    BulletinSet& set = t->getBulletinSet();
    vx::Reference<Bulletin> existing = set.findBulletin(object);
    // An object created and destroyed within one level leaves nothing to undo, so its record is
    // dropped and it is deleted at once.
    if (existing && existing->type() == Bulletin::Created) {
        set.removeBulletin(existing);
        alg.destroy(object);
        // A destruction hook may transact the object again; no record of it
        // may outlive it.
        if (vx::Reference<Bulletin> again = set.findBulletin(object))
            set.removeBulletin(again);
        alg.deleteObject(object);
        return;
    }
    // A snapshot from an earlier change in this level is reused, as undo must return to the
    // level's start: a member changed from 1 to 2 before the destruction comes back as 1.
    // Otherwise one is taken now, before destroy() clears the members.
    Serialization* snapshot = existing ? existing->stealSerialization() : SerializeObject{*mData}(object);
    // Stored before destroy(), so that a destruction hook calling transact() finds this bulletin
    // and adds no snapshot of a half-destroyed object.
    set.replaceBulletin(new Bulletin(object, Bulletin::Destroyed, snapshot));
    alg.destroy(object);
}

void Manager::onFinalUnref(RefCountedObject* object)
{
    checkThread();
    // While rolling, the bulletins being rolled account for the object. A
    // locked object is being deleted by a bulletin deletion, which deletes it
    // in its turn: recording it now would leave a bulletin naming a deleted
    // object.
    if (mRolling || object->isTxnLocked())
        return;
    if (mEnabled && openTransaction()) {
        object->txnDestroy();
        return;
    }
    Algorithm alg(*mData);
    // With recording on but no open transaction, the object is deleted without the destruction
    // hook or the clearing.
    if (!mEnabled)
        alg.destroy(object);
    alg.deleteObject(object);
}

void Manager::onDeleted(Object* object)
{
    checkThread();
    if (ObjectChecksum* checksum = mData->checksum())
        checksum->onObjectDeleted(object);
}

void Manager::onStateReleased(StateImpl* state)
{
    checkThread();
    DeleteStates(*mData, mRoot, mCurrent).deleteState(state);
}

}  // namespace akTXN
