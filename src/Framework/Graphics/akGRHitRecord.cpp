/*
 * Copies the identifying fields of a draw item into a record and compares lists of such records.
 */
#include "Framework/Graphics/akGRHitRecord.h"

#include "Framework/Graphics/akGRDrawItem.h"

#include <algorithm>

namespace akGR {

HitRecord::HitRecord(const DrawItem& item)
    : mOwner(item.getOwner()), mDrawID(item.getDrawID()), mLabel(item.mLabel), mSubItem(item.mSubItem)
{
}

bool equivalent(const vx::vector<HitRecord>& a, const vx::vector<HitRecord>& b)
{
    // Sizes go first, since std::equal would read past a shorter b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

}  // namespace akGR
