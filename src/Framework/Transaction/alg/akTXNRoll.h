// akTXN::Roll, undoing and redoing bulletin sets and walking between states.
#pragma once

#include "Components/Base/Root/vxSTL/vxSet.h"

namespace akTXN {

class BulletinSet;
class MgrData;
class Object;
class StateImpl;
class Transaction;

/// The caller sets the manager's rolling flag around every use.
class Roll {
public:
    Roll(MgrData& data, StateImpl* current) : mData(data), mCurrent(current) {}

    /// One pass over the set, then onTxnModified for every restored object
    /// in ascending address order.
    void undoSet(BulletinSet& set);
    void redoSet(BulletinSet& set);

    void rollBack(Transaction* t);
    void rollForward(Transaction* t);

    /// Rolls back to the common ancestor of the current state and `target`,
    /// then forward to `target`, which must be in the same tree.
    void rollToState(StateImpl* target);

private:
    void notifyMarked();

    MgrData& mData;
    StateImpl* mCurrent;
    vx::set<Object*> mMarked;
};

}  // namespace akTXN
