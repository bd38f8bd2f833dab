// akTXN::Manager, the transaction and undo manager.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Thread/vxThreadChecker.h"
#include "Framework/Transaction/akTXNState.h"

#include <cassert>
#include <cstdint>

namespace akTXN {

class MgrData;
class Object;
class RefCountedObject;
class SerializationFactory;
class StateImpl;
class Transaction;

/// Records changes of its transacted objects in transactions and links the
/// committed ones into a tree of undo states; rollToState undoes and redoes
/// along it. With recording off (enable(false)) nothing is recorded and
/// destroyed objects are deleted at once.
///
/// With recording on, creating, changing or destroying a transacted object
/// and commit, abort and rollback need an open transaction.
///
/// Main thread only, without locks: every call, its objects' calls included,
/// comes from the thread that made the manager (the document's: the main
/// thread), which builds with assertions check. A background job builds on a
/// manager of its own that records nothing and hands what it made over with
/// handOverThread() and adopt().
class Manager {
public:
    Manager();
    Manager(const Manager&) = delete;
    Manager& operator=(const Manager&) = delete;
    ~Manager();

    /// Opens a transaction, or a sub-transaction inside the open one.
    void startTransaction();
    /// Closes the innermost level. The outermost creates and returns the new
    /// current state; a sub-transaction merges into the level below (null).
    vx::Reference<State> commitTransaction();
    /// Undoes the innermost level and deletes the objects created in it; the
    /// level stays open, empty.
    void rollbackTransaction();
    /// Undoes the innermost level and closes it.
    void abortTransaction();

    /// Undoes and redoes to `state`, a state of this manager since its last
    /// clear(). Works whether recording is on or off.
    void rollToState(State* state);

    /// Takes over `object`, live and made on a manager that records nothing
    /// (a background job's): the object is this manager's from now on, and
    /// its creation is recorded here as if it were made now.
    void adopt(Object& object);
    /// The calling thread lets go of the manager: the next thread to use it
    /// owns it. A background job calls it as it hands its own manager, with
    /// what it made on it, back to the main thread.
    void handOverThread() { mThread.detach(); }

    void enable(bool on);
    bool isEnabled() const { return mEnabled; }
    bool isRolling() const { return mRolling; }
    bool isTransacting() const;
    bool isTransactionOpenAndEmpty() const;

    vx::Reference<State> getCurrentState() const;
    /// The state before `state`; null for the root.
    vx::Reference<State> getPreviousState(State* state) const;
    bool isPreviousTransactionEmpty(State* state) const;

    /// Deletes every state and transaction and starts afresh as constructed,
    /// keeping the recording flag.
    void clear();

    /// Bytes kept for undo: non-extant objects plus every snapshot.
    std::uint32_t getMemoryOverhead() const;
    /// Every snapshot taken afterwards is made by `factory`.
    void setSerializationFactory(const vx::Reference<SerializationFactory>& factory);

    // Calls from the objects and states, never from other code.
    void onCreated(Object* object);
    void onTransact(Object* object);
    void onDestroyed(Object* object);
    void onFinalUnref(RefCountedObject* object);
    void onDeleted(Object* object);
    void onStateReleased(StateImpl* state);

private:
    void initialize();
    void deleteAllStates();
    void checkObjects();
    // The open transaction, null when none.
    Transaction* openTransaction() const;
    void checkThread() const { assert(mThread.isOwner() && "akTXN::Manager used off the thread that owns it"); }

    [[no_unique_address]] vxThread::ThreadChecker mThread;
    bool mEnabled = true;
    bool mRolling = false;
    StateImpl* mRoot = nullptr;
    StateImpl* mCurrent = nullptr;
    MgrData* mData = nullptr;
};

}  // namespace akTXN
