/*
 * Combines hit filters by a logical or over their "leave out" answers, so an item survives when no
 * member rejects it.
 */
#include "Framework/Graphics/HitFilter/akGRComposingHitFilter.h"

namespace akGR {

bool ComposingHitFilter::filter(const DrawItem& item) const
{
    for (const vx::Reference<HitFilter>& member : mFilters)
        if (member->filter(item))
            return true;
    return false;
}

void ComposingHitFilter::add(vx::Reference<HitFilter> filter)
{
    if (filter)
        mFilters.push_back(std::move(filter));
}

void ComposingHitFilter::remove(const vx::Reference<HitFilter>& filter)
{
    for (auto it = mFilters.begin(); it != mFilters.end(); ++it) {
        if (it->get() == filter.get()) {
            // Returning at once matters, as the erase invalidates the iterator the loop would
            // advance.
            mFilters.erase(it);
            return;
        }
    }
}

}  // namespace akGR
