/*
 * Compares selection items key by key, stopping at the first key that differs.
 */
#include "Framework/DataModel/gui/selection/akDMGSelectionItem.h"

#include <cstdint>

namespace akDMG {

namespace {

int selectionItemOrder(std::uintptr_t a, std::uintptr_t b)
{
    // Compared, not subtracted: an unsigned difference wraps and may not fit an int. 5 against 9
    // gives -1.
    return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

int SelectionItem::compare(const SelectionItem& other) const
{
    if (int order = selectionItemOrder(reinterpret_cast<std::uintptr_t>(mObject),
                                       reinterpret_cast<std::uintptr_t>(other.mObject)))
        return order;
    if (hasSubObject() != other.hasSubObject())
        return hasSubObject() ? 1 : -1;
    // Mixed pairs have returned above, so here both items name the whole object.
    if (!hasSubObject())
        return 0;
    for (int word = 0; word < 2; ++word)
        if (int order = selectionItemOrder(mSubObject.mData.mWord[word], other.mSubObject.mData.mWord[word]))
            return order;
    return 0;
}

}  // namespace akDMG
