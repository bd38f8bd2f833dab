// akUI::DocumentUndo, what a document keeps of its undo: the limits, the
// saved state and the modified flag.
#pragma once

#include "Components/Base/RuntimeBinding/vxRTBSignal.h"

namespace akTXN {
class State;
}

namespace akUI {

class UndoManager;

/// Starts a document's undo manager and follows its queue. The document is
/// modified exactly when the current entry's data-model state is not the
/// state it was last saved in; undo back to that state makes it unmodified
/// again. Once that state has left the queue (an erased history, the undo
/// limit, a new branch) the document is modified at once and nothing but a
/// save makes it unmodified.
/// Main thread only.
class DocumentUndo {
public:
    /// Undo keeps at most this many entries (the current one and the
    /// earlier ones), unless AK_UNDO_LIMIT says otherwise.
    static constexpr int kDefaultUndoLimit = 12;
    /// Bytes of undo records, unless AK_UNDO_MEMORY_LIMIT says otherwise.
    static constexpr unsigned long kDefaultMemoryLimit = 0x1800000;  // 24 MB

    /// Initialises the manager without user-interface undo, sets its limits
    /// from the environment and takes the current state as the saved one.
    explicit DocumentUndo(UndoManager& undo);
    DocumentUndo(const DocumentUndo&) = delete;
    DocumentUndo& operator=(const DocumentUndo&) = delete;

    /// The variable's leading decimal number ("3x" is 3), else the default
    /// when it is unset or reads as 0. A negative number passes unchanged.
    static int undoLimitFromEnvironment();
    static unsigned long memoryLimitFromEnvironment();

    bool isDocumentModified() const { return mModified; }
    /// Sets the flag only: the saved state stays, so moving back to it still
    /// clears the flag.
    void setModifiedState(bool modified);
    /// After a save: the current state is the saved one.
    void onSaved() { onSaved(currentState()); }
    /// After a save that copied the document at `state`: that state is the
    /// saved one, unless it has left the queue since (the file then matches
    /// no state kept).
    void onSaved(akTXN::State* state);
    /// No state in the queue is the saved one (the file lacks them all): the
    /// document is modified until the next save.
    void forgetSavedState();

    /// The modified flag changed.
    vxRTB::SignalVoid sigModifiedState;
    /// Can-undo or can-redo changed.
    vxRTB::SignalVoid sigUndoStatus;

private:
    void onUndoStateDestroyed(akTXN::State* state);
    void onUndoStateCurrent(akTXN::State* state);
    void onUndoStatusChanged() { sigUndoStatus.send(); }
    void updateModified(bool modified);
    akTXN::State* currentState() const;

    UndoManager& mUndo;
    // Compared by identity only; forgotten when it leaves the queue.
    akTXN::State* mSavedState = nullptr;
    bool mModified = false;
    vxRTB::SignalClient mSignalClient;
};

}  // namespace akUI
