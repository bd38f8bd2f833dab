// akUI::UndoManager, a document's undo over its transaction managers.
#pragma once

#include "Components/Base/RuntimeBinding/vxRTBSignal.h"
#include "Framework/DataModel/alg/akDMATxnManager.h"
#include "Framework/DataModel/defn/akDMDTxnManager.h"
#include "Framework/History/akHSTTxnManager.h"
#include "Framework/Manipulators/akMNPTxnManager.h"
#include "Framework/UI/akUIUndoQueue.h"

namespace akTXN {
class Manager;
}

namespace akUI {

/// Turns the history of two transaction managers into linear undo and redo:
/// the data-model manager, in which the document's objects are transacted,
/// and a user-interface manager of its own for tools, manipulators and
/// overlays. At the end of every transacted call it records the managers'
/// current states as one entry of the queue, when something changed, and
/// trims the queue to the undo limit and the memory limit, oldest first,
/// never the current entry. Transient calls never become entries: their
/// changes are rolled back when the next transaction starts.
///
/// With user-interface undo (initialize(true, ...)) the user-interface
/// states are recorded too and a tool's session is collapsed when the next
/// tool starts; otherwise the user-interface manager records nothing.
///
/// Until initialize() only the getters, the limit setters, initialize,
/// finalize, storeCurrent and the tool hooks do anything. Main thread only.
class UndoManager {
public:
    /// Takes ownership of the data-model manager.
    explicit UndoManager(akTXN::Manager* dataModel);
    /// Deletes both managers.
    ~UndoManager();
    UndoManager(const UndoManager&) = delete;
    UndoManager& operator=(const UndoManager&) = delete;

    void initialize(bool uiUndo, bool collapseWholeSession);
    /// Empties the queue without signals and disables both managers.
    void finalize();
    bool isInitialized() const { return mInitialized; }

    /// Bytes of both managers' undo records; taken into account at the next
    /// storeCurrent.
    void setMemoryLimit(unsigned long bytes) { mMemoryLimit = bytes; }
    void setUndoLimit(int entries) { mUndoLimit = entries; }
    unsigned long memoryLimit() const { return mMemoryLimit; }
    int undoLimit() const { return mUndoLimit; }

    /// Records the current states as a new entry when a manager changed, or
    /// always with `force`.
    void storeCurrent(bool force);

    /// Bracket an ordinary outermost call.
    void startTransaction();
    void commitTransaction();
    /// Bracket a transient call, which records no entry.
    void startTransientTransaction();
    void commitTransientTransaction();
    /// Discards the changes of the open transactions; they stay open.
    void rollbackTransaction();

    void undo();
    void redo();
    /// Leaves only the current entry.
    void eraseUndoStates();
    /// The current entry takes the place of the one before it, so that one
    /// undo undoes both; nothing at the first entry.
    void joinPreviousEntry();
    /// The current entry's data-model state; null while the queue is empty.
    vx::Reference<akTXN::State> currentDataModelState() const;
    /// Whether an entry has `state` as its data-model state.
    bool holds(const akTXN::State* state) const;

    void preInvokeTool() {}
    void postInvokeTool() {}
    /// Between the old tool's end and the new tool's start: closes the old
    /// tool's session (user-interface undo only).
    void onInvokeTool();

    akTXN::Manager* getDataModelManager() const { return mDataModel; }
    akTXN::Manager* getUIManager() const { return mUI; }
    akHST::TxnManager& getHSTManager() { return mHST; }
    akDMD::TxnManager& getDMDManager() { return mDMD; }
    akDMA::TxnManager& getDMAManager() { return mDMA; }
    akMNP::TxnManager& getMNPManager() { return mMNP; }
    UndoQueue& getQueue() { return mQueue; }
    const UndoQueue& getQueue() const { return mQueue; }

    /// Sent at the end of every undo (true) and redo (false).
    vxRTB::SignalArg<bool> sigUndone;
    /// Sent when an undo leaves the current tool's session.
    vxRTB::SignalVoid sigUndoneOutOfTool;

private:
    // Takes the manager's current state, or rolls an empty last transaction
    // back and takes the state before it; true when the manager changed.
    static bool settle(akTXN::Manager& manager, vx::Reference<akTXN::State>& state);
    void rollToCurrent();
    void startBoth();
    void commitBoth();
    void enforceLimits();
    void collapseToolStates(UndoQueue::iterator stop);
    // Whether a collapse keeps `entry`.
    bool keepsInCollapse(UndoQueue::iterator entry, UndoQueue::iterator stop);
    void undoOutOfTool();
    void resetToolStart() { mToolStart = mQueue.end(); }
    // "(ui,dm)" tags of the current entry, for traces.
    void describeCurrent(char (&text)[32]) const;

    akTXN::Manager* mDataModel;
    akTXN::Manager* mUI;
    akHST::TxnManager mHST;
    akDMD::TxnManager mDMD;
    akDMA::TxnManager mDMA;
    akMNP::TxnManager mMNP;
    bool mInitialized = false;
    bool mUIUndo = false;
    bool mCollapseWholeSession = true;
    unsigned long mMemoryLimit = 0xFFFFFFFFul;
    int mUndoLimit = 2147483647;
    UndoQueue mQueue;
    UndoQueue::iterator mToolStart;
    vx::Reference<akTXN::State> mBaseUIState;
};

}  // namespace akUI
