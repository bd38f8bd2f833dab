// vxGeom::ArrayOfSets, a packed table mapping each index of a range to a set
// of integers.
#pragma once

#include "Components/Geometry/defn/mesh/vxGeomArray.h"

namespace vxGeom {

/// Set i is mItems[mOffsets[i]] up to mOffsets[i + 1] (the item count for the
/// last set). Offsets never decrease; a set may be empty.
class ArrayOfSets {
public:
    ArrayOfSets() = default;
    /// Room for `numSets` offsets and `numItems` items, both unset.
    ArrayOfSets(int numSets, int numItems);

    int getNumSets() const { return mOffsets.size(); }
    int getNumItems() const { return mItems.size(); }
    int setBegin(int set) const { return mOffsets[set]; }
    int setEnd(int set) const { return set + 1 < getNumSets() ? mOffsets[set + 1] : getNumItems(); }
    int setSize(int set) const { return setEnd(set) - setBegin(set); }

    /// Rebuilds the table from `numPairs` (set, item) pairs, two ints each; the
    /// items of a set keep the order of their pairs. Set indices must lie in
    /// [0, numSets).
    void assignFromPairs(int numSets, int numPairs, const int* pairs);
    void swap(ArrayOfSets& other);
    /// The size of the largest set, 0 without sets.
    int computeMaxSetSize() const;

    Array<int> mOffsets;
    Array<int> mItems;
};

}  // namespace vxGeom
