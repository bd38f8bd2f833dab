// akGR::DrawItemPropertyHitFilter, a hit filter on a draw item's fields.
#pragma once

#include "Framework/Graphics/HitFilter/akGRHitFilter.h"

namespace akGR {

/// Keeps the items that match every property set: draw identifier, space
/// and type, each -1 (any) until set. Only the identifier is ever set here.
class DrawItemPropertyHitFilter : public HitFilter {
public:
    bool filter(const DrawItem& item) const override;

    void setID(int id) { mID = id; }

private:
    int mID = -1;
    int mSpace = -1;
    int mType = -1;
};

}  // namespace akGR
