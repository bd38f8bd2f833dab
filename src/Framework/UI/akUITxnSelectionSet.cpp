/*
 * Listens to the selection's sigModified and answers each change with a fresh snapshot in its one
 * transacted member. When a rollback swaps that member, onTxnModified writes the snapshot back
 * into the selection.
 */
#include "Framework/UI/akUITxnSelectionSet.h"

#include "Framework/Transaction/IO/akTXNSerializer.h"
#include "Framework/UI/akUIInterfaceTxnManager.h"

namespace akUI {

TxnSelectionSet* TxnSelectionSet::create(akDMG::SelectionSet& selection)
{
    return new TxnSelectionSet(selection);
}

TxnSelectionSet::TxnSelectionSet(akDMG::SelectionSet& selection)
    : akTXN::RefCountedObject(&interfaceTxnManager()), mSelection(selection)
{
    selection.sigModified.addCallback(new vxRTB::FunctionArgMember<akDMG::SelectionSet&, TxnSelectionSet>(
                                          this, &TxnSelectionSet::onSelectionModified),
                                      txnConnections());
}

void TxnSelectionSet::onSelectionModified(akDMG::SelectionSet& selection)
{
    if (mRestoring)
        return;
    // Has to come before the assignment, so that the previous snapshot is what an undo restores.
    transact();
    mSnapshot = new SelectionSet(txnManager(), selection);
}

void TxnSelectionSet::clearUntransacted()
{
    // While this is set, onSelectionModified ignores the signal, so that emptying the selection
    // records no snapshot.
    mRestoring = true;
    mSelection.clear();
    mRestoring = false;
}

void TxnSelectionSet::onTransact(akTXN::Serializer& s)
{
    s.doStart(this, nullptr);
    akTXN::RefCountedObject::onTransact(s);
    s.member(mSnapshot);
    s.doEnd(this);
}

void TxnSelectionSet::onTxnModified()
{
    akTXN::RefCountedObject::onTxnModified();
    mRestoring = true;
    // No snapshot means the state before the first recorded change, which is restored as an empty
    // selection.
    if (mSnapshot)
        mSelection.assign(mSnapshot->selection());
    else
        mSelection.clear();
    mRestoring = false;
}

}  // namespace akUI
