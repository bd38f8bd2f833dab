/*
 * Rejects a draw item at the first set property that differs from it; -1 marks a property that is
 * not compared.
 */
#include "Framework/Graphics/HitFilter/akGRDrawItemPropertyHitFilter.h"

#include "Framework/Graphics/akGRDrawItem.h"

namespace akGR {

bool DrawItemPropertyHitFilter::filter(const DrawItem& item) const
{
    if (mID != -1 && item.getDrawID() != mID)
        return true;
    if (mSpace != -1 && item.mSpace != mSpace)
        return true;
    return mType != -1 && item.mType != mType;
}

}  // namespace akGR
