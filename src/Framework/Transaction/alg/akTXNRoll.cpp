/*
 * Moves objects between states by replaying bulletins in either direction. rollToState finds the
 * transactions to leave and to enter, rollBack and rollForward set the undone flag and hand the
 * bulletin set to undoSet or redoSet, and these swap members with snapshots and mark the restored
 * objects for notifyMarked. A Modified bulletin holds a snapshot before and after each pass, while
 * Created ones gain theirs on undo and Destroyed ones on redo, losing it again in the other
 * direction.
 */
#include "Framework/Transaction/alg/akTXNRoll.h"

#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Framework/Transaction/IO/akTXNSerialization.h"
#include "Framework/Transaction/IO/akTXNSnapshot.h"
#include "Framework/Transaction/akTXNMgrData.h"
#include "Framework/Transaction/akTXNObject.h"
#include "Framework/Transaction/akTXNStateImpl.h"
#include "Framework/Transaction/akTXNTransaction.h"
#include "Framework/Transaction/alg/akTXNAlgorithm.h"

#include <algorithm>
#include <cassert>

namespace akTXN {

namespace {

// Puts the bulletin's snapshot back and drops it.
void restoreAndDrop(MgrData& data, Bulletin& b)
{
    // Stealing passes ownership here, hence the delete after the restore.
    Serialization* snapshot = b.stealSerialization();
    RestoreObject{data}(b.object(), snapshot);
    delete snapshot;
}

// Keeps the members as they are now, then empties the object.
void snapshotAndClear(MgrData& data, Bulletin& b)
{
    b.replaceSerialization(SerializeObject{data}(b.object()));
    ClearObject{data}(b.object());
}

// Swaps the object's members with the bulletin's snapshot.
void exchange(MgrData& data, Bulletin& b)
{
    // The present members are saved before the restore overwrites them; they become the snapshot
    // for the opposite direction.
    Serialization* now = SerializeObject{data}(b.object());
    Serialization* held = b.stealSerialization();
    b.replaceSerialization(now);
    RestoreObject{data}(b.object(), held);
    delete held;
}

}  // namespace

void Roll::undoSet(BulletinSet& set)
{
    Algorithm alg(mData);
    for (const vx::Reference<Bulletin>& b : set.list()) {
        Object* object = b->object();
        switch (b->type()) {
        case Bulletin::Destroyed:
            restoreAndDrop(mData, *b);
            mMarked.insert(object);
            alg.makeExtant(object);
            break;
        case Bulletin::Modified:
            exchange(mData, *b);
            mMarked.insert(object);
            break;
        case Bulletin::Created:
            // The object is not marked, so notifyMarked passes over what was just emptied.
            snapshotAndClear(mData, *b);
            alg.makeNonExtant(object);
            break;
        }
    }
    notifyMarked();
}

void Roll::redoSet(BulletinSet& set)
{
    Algorithm alg(mData);
    for (const vx::Reference<Bulletin>& b : set.list()) {
        Object* object = b->object();
        switch (b->type()) {
        case Bulletin::Destroyed:
            snapshotAndClear(mData, *b);
            alg.makeNonExtant(object);
            break;
        case Bulletin::Modified:
            exchange(mData, *b);
            mMarked.insert(object);
            break;
        case Bulletin::Created:
            restoreAndDrop(mData, *b);
            mMarked.insert(object);
            alg.makeExtant(object);
            break;
        }
    }
    notifyMarked();
}

void Roll::notifyMarked()
{
    vx::set<Object*> marked;
    // Swapping empties mMarked before the callbacks run, so the next set starts with no marks left
    // over.
    marked.swap(mMarked);
    ObjectChecksum* checksum = mData.checksum();
    for (Object* object : marked) {
        object->onTxnModified();
        if (checksum)
            checksum->onObjectModified(object);
    }
}

void Roll::rollBack(Transaction* t)
{
    t->setUndone(true);
    undoSet(t->getBulletinSet());
}

void Roll::rollForward(Transaction* t)
{
    t->setUndone(false);
    redoSet(t->getBulletinSet());
}

// mCurrent is not moved here, so another walk from the new state needs a Roll constructed with it.
void Roll::rollToState(StateImpl* target)
{
    StateImpl* current = mCurrent;
    if (target == current)
        return;

    // back runs from the current state upwards, the order for undoing; forward is collected from
    // the target upwards and reversed later.
    vx::vector<Transaction*> back;
    vx::vector<Transaction*> forward;
    if (current->incoming() && current->incoming()->from() == target) {
        back.push_back(current->incoming());
    } else if (target->incoming() && target->incoming()->from() == current) {
        forward.push_back(target->incoming());
    } else {
        // Walk up from both ends, one step each in turn, until one reaches a
        // state the other has passed: the common ancestor.
        vx::set<StateImpl*> visited{current, target};
        StateImpl* a = current;
        StateImpl* b = target;
        // Steps a cursor; true when it met the other walk's path at X.
        auto step = [&visited](StateImpl*& cursor, vx::vector<Transaction*>& list, vx::vector<Transaction*>& other) {
            if (!cursor)
                return false;
            Transaction* t = cursor->incoming();
            if (!t) {
                // Past the root this walk rests while the other goes on.
                cursor = nullptr;
                return false;
            }
            list.push_back(t);
            cursor = t->from();
            if (visited.count(cursor)) {
                // The other walk went past X: drop X's incoming transaction
                // and everything after it from the other list.
                Transaction* above = cursor->incoming();
                // Say current lies one below X and target three below: by the time the walk from
                // target reaches X, back also holds X's incoming transaction, and this loop cuts
                // it to the one below X. If X is the root or the other walk has only just reached
                // it, nothing matches and the list stays.
                for (int i = 0; i < other.size(); ++i)
                    if (other[i] == above) {
                        other.erase(other.begin() + i, other.end());
                        break;
                    }
                return true;
            }
            visited.insert(cursor);
            return false;
        };
        for (;;) {
            assert(a || b);  // a target outside the tree never meets
            if (step(a, back, forward) || step(b, forward, back))
                break;
        }
        std::reverse(forward.begin(), forward.end());
    }

    for (Transaction* t : back)
        rollBack(t);
    for (Transaction* t : forward)
        rollForward(t);
}

}  // namespace akTXN
