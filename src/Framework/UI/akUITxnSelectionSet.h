// akUI::TxnSelectionSet, the transacted mirror of a document's selection.
#pragma once

#include "Framework/DataModel/gui/selection/akDMGSelectionSet.h"
#include "Framework/Transaction/akTXNRefCountedObject.h"

namespace akUI {

/// Records every change of the document's selection as a snapshot in the
/// user-interface transaction manager (interfaceTxnManager), so that rolling
/// that manager back restores the selection. The document's manager records
/// nothing, so only user-interface undo makes use of it. Main thread only.
class TxnSelectionSet : public akTXN::RefCountedObject {
public:
    /// An immutable copy of the selection at one moment.
    class SelectionSet : public akTXN::RefCountedObject {
    public:
        SelectionSet(akTXN::Manager* manager, const akDMG::SelectionSet& selection)
            : akTXN::RefCountedObject(manager), mSelection(selection)
        {
        }
        const akDMG::SelectionSet& selection() const { return mSelection; }

    private:
        const akDMG::SelectionSet mSelection;
    };

    /// A new mirror following the selection, which outlives it.
    static TxnSelectionSet* create(akDMG::SelectionSet& selection);

    /// Empties the selection without a snapshot: the emptying is not undone.
    void clearUntransacted();

    void onTransact(akTXN::Serializer& s) override;
    /// An undo or redo gave the mirror another snapshot: the selection
    /// becomes that snapshot.
    void onTxnModified() override;

private:
    explicit TxnSelectionSet(akDMG::SelectionSet& selection);
    void onSelectionModified(akDMG::SelectionSet& selection);

    akDMG::SelectionSet& mSelection;
    vx::Reference<SelectionSet> mSnapshot;  // null until the first change
    bool mRestoring = false;                // the mirror itself writes the selection
};

}  // namespace akUI
