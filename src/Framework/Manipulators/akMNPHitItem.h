// akMNP::HitItem, a manipulator found under a point and the label of the
// part hit on it.
#pragma once

#include <cstdint>

namespace akMNP {

class Manipulator;

/// A value: the manipulator is not owned. Ordered by manipulator address
/// (unsigned), then by label, so that sorted hover lists can be compared.
struct HitItem {
    Manipulator* mManipulator = nullptr;
    int mLabel = -1;

    bool operator==(const HitItem& other) const = default;
    friend bool operator<(const HitItem& a, const HitItem& b)
    {
        auto ka = reinterpret_cast<std::uintptr_t>(a.mManipulator),
             kb = reinterpret_cast<std::uintptr_t>(b.mManipulator);
        return ka != kb ? ka < kb : a.mLabel < b.mLabel;
    }
};

}  // namespace akMNP
