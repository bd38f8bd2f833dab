/*
 * Keeps the history as a list with an iterator to the current entry and reports changes through
 * signals. Adding and stepping move the iterator, announce the new current state and then refresh
 * the two cached flags. Erasing announces a data-model state while its entry still holds a
 * reference, so receivers get a live pointer.
 */
#include "Framework/UI/akUIUndoQueue.h"

#include <cassert>

namespace akUI {

bool UndoQueue::atLast() const
{
    if (empty())
        return true;
    const_iterator next = mCur;
    return ++next == end();
}

void UndoQueue::push_back(const vx::Reference<akTXN::State>& ui, const vx::Reference<akTXN::State>& dm)
{
    // With entries A, B, C and B current, pushing D drops C and leaves A, B, D; at the last entry
    // the erased range is empty.
    if (!empty()) {
        iterator next = mCur;
        erase(++next, end());
    }
    mEntries.push_back(UndoState{ui, dm});
    mCur = --end();
    sendCurrent();
    checkStatus();
}

bool UndoQueue::sharedWithNeighbour(iterator entry)
{
    if (entry != begin()) {
        iterator previous = entry;
        if ((--previous)->dm == entry->dm)
            return true;
    }
    iterator next = entry;
    return ++next != end() && next->dm == entry->dm;
}

UndoQueue::iterator UndoQueue::erase(iterator entry)
{
    assert(entry != mCur && "the current entry is never erased");
    if (!sharedWithNeighbour(entry))
        sigStateDestroyed.send(entry->dm.get());
    iterator next = mEntries.erase(entry);
    checkStatus();
    return next;
}

void UndoQueue::erase(iterator first, iterator last)
{
    // Every entry is tested against its neighbours as they stand before the
    // range goes.
    for (iterator entry = first; entry != last; ++entry) {
        assert(entry != mCur && "the current entry is never erased");
        if (!sharedWithNeighbour(entry))
            sigStateDestroyed.send(entry->dm.get());
    }
    mEntries.erase(first, last);
    checkStatus();
}

void UndoQueue::clear()
{
    mEntries.clear();
    // The old iterator would dangle after the list is emptied. The flags are reset directly
    // because checkStatus would send sigStatus if one of them changed.
    mCur = end();
    mCanUndo = mCanRedo = false;
}

void UndoQueue::incrementCur()
{
    assert(!atLast());
    ++mCur;
    sendCurrent();
    checkStatus();
}

void UndoQueue::decrementCur()
{
    assert(!atStart());
    --mCur;
    sendCurrent();
    checkStatus();
}

void UndoQueue::checkStatus()
{
    const bool undo = canUndo();
    const bool redo = canRedo();
    if (undo == mCanUndo && redo == mCanRedo)
        return;
    mCanUndo = undo;
    mCanRedo = redo;
    sigStatus.send();
}

void UndoQueue::sendCurrent()
{
    sigStateCurrent.send(mCur->dm.get());
}

}  // namespace akUI
