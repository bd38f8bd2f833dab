// akGR::HitRecord, one item found by a pick.
#pragma once

#include "Components/Base/Root/vxSTL/vxVector.h"

namespace akGR {

class DrawItem;

/// What a pick reports of an item: who emitted it and under which label.
struct HitRecord {
    explicit HitRecord(const DrawItem& item);

    void* mOwner;
    int mDrawID;
    int mLabel;
    bool mSubItem;

    bool operator==(const HitRecord& other) const = default;
};

/// The same records in the same order.
bool equivalent(const vx::vector<HitRecord>& a, const vx::vector<HitRecord>& b);

}  // namespace akGR
