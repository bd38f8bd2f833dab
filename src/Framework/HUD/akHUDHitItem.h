// akHUD::HitItem, an item found under a point and the draw label hit on it.
#pragma once

#include <cstdint>

namespace akHUD {

class Item;

/// A value: the item is not owned. Ordered by item address (unsigned), then
/// by label, so that sorted lists of hits can be compared.
class HitItem {
public:
    HitItem() = default;
    HitItem(Item* item, int label) : mItem(item), mLabel(label) {}

    Item* item2() const { return mItem; }
    int label() const { return mLabel; }
    explicit operator bool() const { return mItem != nullptr; }

    bool operator==(const HitItem& other) const = default;
    friend bool operator<(const HitItem& a, const HitItem& b)
    {
        auto ka = reinterpret_cast<std::uintptr_t>(a.mItem), kb = reinterpret_cast<std::uintptr_t>(b.mItem);
        return ka != kb ? ka < kb : a.mLabel < b.mLabel;
    }

private:
    Item* mItem = nullptr;
    int mLabel = -1;
};

}  // namespace akHUD
