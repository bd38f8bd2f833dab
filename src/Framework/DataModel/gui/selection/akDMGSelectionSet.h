// akDMG::SelectionSet, an ordered set of selection items that batches its
// edits under a lock and signals once when the outermost lock ends.
#pragma once

#include "Components/Base/RuntimeBinding/vxRTBSignal.h"
#include "Framework/DataModel/gui/selection/akDMGSelectionItem.h"

namespace akDMG {

class DocumentDraw;

/// The document's selection, registered in its call information under this
/// type; the pick candidates derive from it. An edit locks the set; the
/// unlock that brings the lock count back to 0 on a modified set clears the
/// modified flag, sends sigModified with the set, then sigItemsChanged with
/// the items added or removed since the last signal, and forgets those.
///
/// States: idle (count 0, not modified, no pending changes) and editing
/// (count > 0). Main thread only.
class SelectionSet {
public:
    using ModifiedSignal = vxRTB::SignalArg<SelectionSet&>;
    using ItemsChangedSignal = vxRTB::SignalArg<const SelectionItems&>;

    /// Empty; the document draw comes from the current call information.
    SelectionSet();
    /// The items and document draw; its own unconnected signals, nothing
    /// pending.
    SelectionSet(const SelectionSet& other);
    SelectionSet& operator=(const SelectionSet&) = delete;
    virtual ~SelectionSet();

    void lock() { ++mLockCount; }
    void unlock();

    // Complete edits: each locks and unlocks the set itself.
    /// Nothing for an empty set; else every item changes.
    void clear();
    /// Exchanges items and document draws; both sets signal the symmetric
    /// difference of their items.
    void swap(SelectionSet& other);
    /// Takes the other's items and document draw; always signals, with the
    /// symmetric difference of the old and new items.
    void assign(const SelectionSet& other);
    /// Removes the other's items that are here and adds those that are not;
    /// signals, with the other's items as the changed ones.
    void toggle(const SelectionSet& other);

    /// Adds the item and marks the set modified without locking: for use
    /// between lock and unlock, through a selector.
    void insert(const SelectionItem& item);

    bool empty() const { return mItems.empty(); }
    const SelectionItems& items() const { return mItems; }
    DocumentDraw* getDraw() const { return mDocumentDraw; }
    /// The same items in the same order.
    bool equivalent(const SelectionSet& other) const;

    ModifiedSignal sigModified;
    ItemsChangedSignal sigItemsChanged;

private:
    SelectionItems mItems;
    SelectionItems mChangedItems;
    DocumentDraw* mDocumentDraw;
    int mLockCount = 0;
    bool mModified = false;
};

}  // namespace akDMG
