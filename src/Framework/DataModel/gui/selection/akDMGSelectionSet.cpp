/*
 * Edits an ordered item set under a lock count and collects what changed until the outermost
 * unlock reports it. The complete edits take the lock themselves, while insert relies on its
 * caller holding it. Assign is built on swap, so both report the same kind of difference.
 */
#include "Framework/DataModel/gui/selection/akDMGSelectionSet.h"

#include "Framework/DataModel/gui/akDMGDocumentDraw.h"
#include "Framework/Support/akSupportCallInfo.h"

namespace akDMG {

namespace {

/// The items in exactly one of `a` and `b`, added to `out`.
void addSymmetricDifference(const SelectionItems& a, const SelectionItems& b, SelectionItems& out)
{
    // Two passes are needed, one for each side: {1, 2} and {2, 3} give 1 from the first and 3 from
    // the second.
    for (const SelectionItem& item : a)
        if (!b.count(item))
            out.insert(item);
    for (const SelectionItem& item : b)
        if (!a.count(item))
            out.insert(item);
}

}  // namespace

SelectionSet::SelectionSet() : mDocumentDraw(akSupport::ci().get<DocumentDraw>()) {}

SelectionSet::SelectionSet(const SelectionSet& other) : mItems(other.mItems), mDocumentDraw(other.mDocumentDraw) {}

SelectionSet::~SelectionSet() = default;

void SelectionSet::unlock()
{
    // The count drops on every call, modified or not; an inner unlock, say from 2 to 1, returns
    // here.
    if (--mLockCount != 0 || !mModified)
        return;
    // Reset before sending, so a listener that locks and unlocks without editing does not set off
    // the signals again.
    mModified = false;
    sigModified.send(*this);
    sigItemsChanged.send(mChangedItems);
    mChangedItems.clear();
}

void SelectionSet::clear()
{
    lock();
    if (!mItems.empty()) {
        mChangedItems = mItems;
        mItems.clear();
        mModified = true;
    }
    unlock();
}

void SelectionSet::toggle(const SelectionSet& other)
{
    lock();
    mChangedItems = other.mItems;
    // erase returns the number removed, so 0 means the item was absent and is added: {1, 2}
    // toggled with {2, 3} becomes {1, 3}.
    for (const SelectionItem& item : other.mItems)
        if (!mItems.erase(item))
            mItems.insert(item);
    mModified = true;
    unlock();
}

void SelectionSet::swap(SelectionSet& other)
{
    lock();
    other.lock();
    // The difference is the same seen from either side, so one computation serves both sets.
    addSymmetricDifference(mItems, other.mItems, mChangedItems);
    other.mChangedItems = mChangedItems;
    mItems.swap(other.mItems);
    std::swap(mDocumentDraw, other.mDocumentDraw);
    mModified = true;
    other.mModified = true;
    unlock();
    other.unlock();
}

void SelectionSet::assign(const SelectionSet& other)
{
    // The swap works on a copy, which leaves the other set untouched and carries the old items
    // away.
    SelectionSet copy(other);
    swap(copy);
}

void SelectionSet::insert(const SelectionItem& item)
{
    mChangedItems.insert(item);
    mItems.insert(item);
    mModified = true;
}

bool SelectionSet::equivalent(const SelectionSet& other) const
{
    if (mItems.size() != other.mItems.size())
        return false;
    for (auto a = mItems.begin(), b = other.mItems.begin(); a != mItems.end(); ++a, ++b)
        if (a->compare(*b) != 0)
            return false;
    return true;
}

}  // namespace akDMG
