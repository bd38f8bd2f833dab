// akGR::HitFilter, the predicate that decides which draw items a pick
// considers.
#pragma once

#include "Components/Base/Root/vxReference.h"

namespace akGR {

class DrawItem;

/// True leaves the item out of the pick pass that asks. Filters are shared
/// by counted references and combined by ComposingHitFilter (and) and
/// LogicalNotHitFilter (not).
class HitFilter : public vx::ReferenceCount {
public:
    bool operator()(const DrawItem& item) const { return filter(item); }
    virtual bool filter(const DrawItem& item) const = 0;
};

}  // namespace akGR
