// akGR::ComposingHitFilter, the conjunction of hit filters.
#pragma once

#include "Components/Base/Root/vxSTL/vxList.h"
#include "Framework/Graphics/HitFilter/akGRHitFilter.h"

namespace akGR {

/// Keeps the items that every member keeps, asking the members in order and
/// stopping at the first that leaves the item out; empty, it keeps every
/// item. Members may be added and removed while the filter is in use by a
/// pick configuration.
class ComposingHitFilter : public HitFilter {
public:
    bool filter(const DrawItem& item) const override;

    /// A null filter is not added; a filter may be added twice.
    void add(vx::Reference<HitFilter> filter);
    /// Removes the first entry of the filter, if any.
    void remove(const vx::Reference<HitFilter>& filter);

private:
    vx::list<vx::Reference<HitFilter>> mFilters;
};

}  // namespace akGR
