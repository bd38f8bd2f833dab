// akUI::UndoQueue, a document's linear undo history.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxList.h"
#include "Components/Base/RuntimeBinding/vxRTBSignal.h"
#include "Framework/Transaction/akTXNState.h"

namespace akUI {

/// The entries of undo, oldest first, and the current one. An entry pairs a
/// user-interface state (null unless user-interface undo is on) with a
/// data-model state; neighbours may share one data-model state, compared by
/// identity. Main thread only.
///
/// Signals: sigStateDestroyed carries a data-model state that leaves the
/// queue (unless a neighbour still holds it), sigStateCurrent the
/// data-model state of the entry that has just become current, sigStatus
/// fires when can-undo or can-redo changes.
class UndoQueue {
public:
    struct UndoState {
        vx::Reference<akTXN::State> ui;
        vx::Reference<akTXN::State> dm;
    };
    using List = vx::list<UndoState>;
    using iterator = List::iterator;
    using const_iterator = List::const_iterator;

    UndoQueue() : mCur(mEntries.end()) {}
    UndoQueue(const UndoQueue&) = delete;
    UndoQueue& operator=(const UndoQueue&) = delete;

    bool empty() const { return mEntries.empty(); }
    int size() const { return mEntries.size(); }
    iterator begin() { return mEntries.begin(); }
    iterator end() { return mEntries.end(); }
    const_iterator begin() const { return mEntries.begin(); }
    const_iterator end() const { return mEntries.end(); }
    /// The current entry; end() while the queue is empty.
    iterator cur() { return mCur; }
    const_iterator cur() const { return mCur; }

    /// The current entry is the first (true for an empty queue).
    bool atStart() const { return empty() || mCur == begin(); }
    /// The current entry is the last (true for an empty queue).
    bool atLast() const;
    bool canUndo() const { return !empty() && !atStart(); }
    bool canRedo() const { return !empty() && !atLast(); }

    /// Erases the entries after the current one, appends the new entry and
    /// makes it current.
    void push_back(const vx::Reference<akTXN::State>& ui, const vx::Reference<akTXN::State>& dm);
    /// Returns the entry after the erased one.
    iterator erase(iterator entry);
    void erase(iterator first, iterator last);
    /// Empties the queue without any signal.
    void clear();
    /// Move the current entry one step; callers check atLast() or atStart().
    void incrementCur();
    void decrementCur();
    /// Updates the can-undo and can-redo flags, sending sigStatus on a change.
    void checkStatus();

    vxRTB::SignalArg<akTXN::State*> sigStateDestroyed;
    vxRTB::SignalArg<akTXN::State*> sigStateCurrent;
    vxRTB::SignalVoid sigStatus;

private:
    // The entry's data-model state is still held by a neighbour.
    bool sharedWithNeighbour(iterator entry);
    void sendCurrent();

    List mEntries;
    iterator mCur;
    bool mCanUndo = false;
    bool mCanRedo = false;
};

}  // namespace akUI
