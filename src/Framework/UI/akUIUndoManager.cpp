/*
 * Keeps undo and redo as a queue of entries, each pairing a user-interface state with a data-model
 * state, and moves both transaction managers to the entry at the queue's cursor. A transaction
 * starts by rolling to that entry; a commit that recorded something files a new one through
 * storeCurrent; undo and redo move the cursor and roll again. mToolStart marks the entry at which
 * the current tool began. The user-interface states from there on are dropped, and entries left
 * without a data-model change are merged, when the tool is switched or undone out of.
 */
#include "Framework/UI/akUIUndoManager.h"

#include "Framework/Resources/akRESTxnSerializationFactory.h"
#include "Framework/Support/akSupportDebugPrint.h"
#include "Framework/Transaction/akTXNManager.h"

#include <cstdio>

namespace akUI {

using akSupport::DebugPrint;
using akSupport::kDebugUndo;
using StateRef = vx::Reference<akTXN::State>;

// Takes over dataModel: the destructor deletes it along with mUI. mToolStart equal to the queue's
// end stands for no tool start.
UndoManager::UndoManager(akTXN::Manager* dataModel)
    : mDataModel(dataModel),
      mUI(new akTXN::Manager),
      mHST(*mDataModel),
      mDMD(*mDataModel),
      mDMA(*mUI),
      mMNP(*mUI),
      mToolStart(mQueue.end())
{
    mUI->enable(false);
}

UndoManager::~UndoManager()
{
    // The queue's states belong to the managers' trees: release them first.
    mQueue.clear();
    mBaseUIState = nullptr;
    delete mUI;
    delete mDataModel;
}

void UndoManager::initialize(bool uiUndo, bool collapseWholeSession)
{
    vx::Reference<akTXN::SerializationFactory> factory(new akRES::TxnSerializationFactory);
    mDataModel->setSerializationFactory(factory);
    mUI->setSerializationFactory(factory);
    mInitialized = true;
    mUIUndo = uiUndo;
    mCollapseWholeSession = collapseWholeSession;
    mDataModel->enable(true);
    mUI->enable(uiUndo);
    storeCurrent(false);
}

void UndoManager::finalize()
{
    mQueue.clear();
    resetToolStart();
    mBaseUIState = nullptr;
    mDataModel->enable(false);
    mUI->enable(false);
    mInitialized = false;
    mUIUndo = false;
}

// Drops the manager's latest state if its transaction was empty. With states 4 and 5, where 5
// recorded nothing, it rolls back to 4, answers 4 and returns false; otherwise it answers 5 and
// returns true. The state is filled in either way, so an entry made for a change in one manager
// pairs it with the other's standing state.
bool UndoManager::settle(akTXN::Manager& manager, StateRef& state)
{
    StateRef current = manager.getCurrentState();
    StateRef previous = manager.getPreviousState(current.get());
    if (previous && manager.isPreviousTransactionEmpty(current.get())) {
        manager.rollToState(previous.get());
        state = previous;
        return false;
    }
    state = current;
    return true;
}

void UndoManager::storeCurrent(bool force)
{
    StateRef ui;
    const bool uiChanged = mUIUndo && settle(*mUI, ui);
    StateRef dm;
    const bool dmChanged = settle(*mDataModel, dm);
    if (uiChanged || dmChanged || force) {
        mQueue.push_back(ui, dm);
        enforceLimits();
    }
}

void UndoManager::rollToCurrent()
{
    if (mQueue.empty())
        return;
    const UndoQueue::UndoState& entry = *mQueue.cur();
    mDataModel->rollToState(entry.dm.get());
    // An entry without a user-interface state leads back to the base state kept by undoOutOfTool,
    // or leaves mUI alone if there is none.
    StateRef ui = entry.ui ? entry.ui : mBaseUIState;
    if (ui)
        mUI->rollToState(ui.get());
}

void UndoManager::startBoth()
{
    mUI->startTransaction();
    mDataModel->startTransaction();
}

void UndoManager::commitBoth()
{
    mUI->commitTransaction();
    mDataModel->commitTransaction();
}

void UndoManager::startTransaction()
{
    if (!mInitialized)
        return;
    DebugPrint trace("UndoManager::startTransaction", kDebugUndo);
    trace("startTransaction");
    rollToCurrent();
    startBoth();
}

void UndoManager::commitTransaction()
{
    if (!mInitialized)
        return;
    DebugPrint trace("UndoManager::commitTransaction", kDebugUndo);
    // A disabled manager has no open transaction, so with user-interface
    // undo off every commit settles, and settling drops an empty state.
    const bool nothingRecorded = mUI->isTransactionOpenAndEmpty() && mDataModel->isTransactionOpenAndEmpty();
    // The emptiness was asked first, because committing closes the transactions it asks about.
    commitBoth();
    if (!nothingRecorded)
        storeCurrent(false);
    char tags[32];
    describeCurrent(tags);
    trace("commitTransaction: %s", tags);
}

void UndoManager::startTransientTransaction()
{
    if (!mInitialized)
        return;
    rollToCurrent();
    startBoth();
}

void UndoManager::commitTransientTransaction()
{
    if (!mInitialized)
        return;
    // No entry is filed, so the next start, which rolls to the current entry, drops what this
    // transaction changed.
    commitBoth();
}

void UndoManager::rollbackTransaction()
{
    if (!mInitialized)
        return;
    mUI->rollbackTransaction();
    mDataModel->rollbackTransaction();
}

void UndoManager::undo()
{
    if (!mInitialized)
        return;
    DebugPrint trace("UndoManager::undo", kDebugUndo);
    char tags[32];
    describeCurrent(tags);
    trace("Undo: before: %s", tags);
    if (!mQueue.atStart()) {
        mQueue.decrementCur();
        if (mQueue.cur() == mToolStart)
            undoOutOfTool();
        rollToCurrent();
    }
    describeCurrent(tags);
    trace("      after: %s", tags);
    // Sent even when the queue was at its start and nothing was rolled.
    sigUndone.send(true);
}

void UndoManager::redo()
{
    if (!mInitialized)
        return;
    DebugPrint trace("UndoManager::redo", kDebugUndo);
    char tags[32];
    describeCurrent(tags);
    trace("Redo: before: %s", tags);
    if (!mQueue.atLast()) {
        mQueue.incrementCur();
        rollToCurrent();
    }
    describeCurrent(tags);
    trace("      after: %s", tags);
    sigUndone.send(false);
}

void UndoManager::eraseUndoStates()
{
    if (!mInitialized)
        return;
    DebugPrint trace("UndoManager::eraseUndoStates", kDebugUndo);
    trace("eraseUndoStates");
    if (!mQueue.empty()) {
        mQueue.erase(mQueue.begin(), mQueue.cur());
        UndoQueue::iterator next = mQueue.cur();
        mQueue.erase(++next, mQueue.end());
    }
    resetToolStart();
}

// Merges the current entry with the one before by erasing the latter: with entries A, B, C and C
// current, B goes, and one undo then leads from C to A.
void UndoManager::joinPreviousEntry()
{
    if (mQueue.atStart())
        return;
    UndoQueue::iterator previous = mQueue.cur();
    --previous;
    if (previous == mToolStart)
        resetToolStart();
    mQueue.erase(previous);
}

StateRef UndoManager::currentDataModelState() const
{
    return mQueue.empty() ? StateRef() : mQueue.cur()->dm;
}

bool UndoManager::holds(const akTXN::State* state) const
{
    for (const UndoQueue::UndoState& entry : mQueue)
        if (entry.dm.get() == state)
            return true;
    return false;
}

void UndoManager::enforceLimits()
{
    DebugPrint trace("UndoManager::enforceLimits", kDebugUndo);
    unsigned long used = mDataModel->getMemoryOverhead() + mUI->getMemoryOverhead();
    trace("undo memory used: %lu", used);
    if (mQueue.size() < mUndoLimit && used <= mMemoryLimit)
        return;
    int erased = 0;
    // Only entries before the current one are erased, oldest first, so a limit can stay exceeded
    // once the current entry comes first.
    while (mQueue.begin() != mQueue.cur()) {
        if (used <= mMemoryLimit && mQueue.size() <= mUndoLimit)
            break;
        if (mQueue.begin() == mToolStart)
            resetToolStart();
        UndoQueue::iterator first = mQueue.begin();
        UndoQueue::iterator next = first;
        mQueue.erase(first, ++next);
        ++erased;
        // The managers let go of what no entry holds any more.
        used = mDataModel->getMemoryOverhead() + mUI->getMemoryOverhead();
    }
    trace("erased %d undo states, used: %lu bytes, undos: %d", erased, used, mQueue.size());
}

void UndoManager::onInvokeTool()
{
    if (!mUIUndo)
        return;
    commitBoth();
    // Forced, so that the switch has an entry to serve as mToolStart even if nothing changed. Its
    // user-interface state is then replaced by the one mUI has after clear().
    storeCurrent(true);
    mUI->clear();
    mQueue.cur()->ui = mUI->getCurrentState();
    collapseToolStates(mQueue.cur());
    mToolStart = mQueue.cur();
    startBoth();
}

// Keeps the current entry, and otherwise the first of a run with equal data-model states, unless
// stop holds that state too. For the states 1, 1, 2 before a stop at 2, the first 1 stays and the
// second 1 and the 2 go, which leaves 1, 2.
bool UndoManager::keepsInCollapse(UndoQueue::iterator entry, UndoQueue::iterator stop)
{
    if (entry == mQueue.cur())
        return true;
    if (entry != mQueue.begin()) {
        UndoQueue::iterator previous = entry;
        if ((--previous)->dm == entry->dm)
            return false;
    }
    return stop == mQueue.end() || stop->dm != entry->dm;
}

void UndoManager::collapseToolStates(UndoQueue::iterator stop)
{
    UndoQueue::iterator start = mToolStart;
    if (start == mQueue.end()) {
        start = mQueue.begin();
        // Nothing was recorded in user-interface terms.
        if (!mQueue.empty() && !start->ui)
            return;
    }
    if (start == stop)
        return;
    for (UndoQueue::iterator entry = start; entry != stop; ++entry)
        entry->ui = nullptr;
    // At most the first entry survives here: 1, 2, 3 before a stop at 4 leaves 1 and 4 when the 1
    // opens the queue.
    if (mCollapseWholeSession) {
        if (keepsInCollapse(start, stop))
            ++start;
        if (start != stop)
            mQueue.erase(start, stop);
        return;
    }
    for (UndoQueue::iterator entry = start; entry != stop;)
        entry = keepsInCollapse(entry, stop) ? ++entry : mQueue.erase(entry);
}

// Called by undo() once the cursor has stepped back onto mToolStart. It moves the cursor one entry
// further, if there is one, so that the undo leaves the tool. With data-model states 1, 2, 2, the
// first 2 being the tool start and the last entry current, the cursor ends on 1 and the collapse
// erases the first 2; a redo then leads straight to the remaining 2.
void UndoManager::undoOutOfTool()
{
    DebugPrint trace("UndoManager::undoOutOfTool", kDebugUndo);
    trace("      undoing out of tool");
    rollToCurrent();
    UndoQueue::iterator last = mQueue.end();
    (--last)->ui = nullptr;
    mToolStart->ui = nullptr;
    mUI->clear();
    mBaseUIState = mUI->getCurrentState();
    if (mToolStart != mQueue.begin())
        mQueue.decrementCur();
    collapseToolStates(--mQueue.end());
    resetToolStart();
    // Sent before undo() rolls the managers to the new current entry.
    sigUndoneOutOfTool.send();
}

void UndoManager::describeCurrent(char (&text)[32]) const
{
    if (mQueue.empty()) {
        std::snprintf(text, sizeof text, "(none)");
        return;
    }
    const UndoQueue::UndoState& entry = *mQueue.cur();
    // A missing state prints as -1: an entry with no user-interface state and data-model tag 7
    // gives "(-1,7)".
    std::snprintf(text, sizeof text, "(%d,%d)", entry.ui ? int(entry.ui->getTag()) : -1,
                  entry.dm ? int(entry.dm->getTag()) : -1);
}

}  // namespace akUI
