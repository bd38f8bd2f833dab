/*
 * Packs integer sets into one item array with a start offset per set, filled from unordered pairs
 * by counting, summing and placing.
 */
#include "Components/Geometry/defn/mesh/vxGeomArrayOfSets.h"

#include <algorithm>
#include <vector>

namespace vxGeom {

ArrayOfSets::ArrayOfSets(int numSets, int numItems)
{
    mOffsets.resize(numSets);
    mItems.resize(numItems);
}

void ArrayOfSets::assignFromPairs(int numSets, int numPairs, const int* pairs)
{
    // A counting sort by set index.
    mOffsets.resize(numSets);
    mItems.resize(numPairs);
    std::fill(mOffsets.begin(), mOffsets.end(), 0);
    for (int p = 0; p < numPairs; ++p)
        ++mOffsets[pairs[2 * p]];
    int start = 0;
    // Turns counts into starts: counts 2, 0, 3 become offsets 0, 2, 2, so the empty set begins
    // where its successor does.
    for (int& offset : mOffsets) {
        const int count = offset;
        offset = start;
        start += count;
    }
    // Tracks the items placed per set so far, so mOffsets can stay final during the second pass.
    std::vector<int> filled(std::max(numSets, 0), 0);
    for (int p = 0; p < numPairs; ++p) {
        const int set = pairs[2 * p];
        mItems[mOffsets[set] + filled[set]++] = pairs[2 * p + 1];
    }
}

void ArrayOfSets::swap(ArrayOfSets& other)
{
    mOffsets.swap(other.mOffsets);
    mItems.swap(other.mItems);
}

int ArrayOfSets::computeMaxSetSize() const
{
    int largest = 0;
    for (int s = 0; s < getNumSets(); ++s)
        largest = std::max(largest, setSize(s));
    return largest;
}

}  // namespace vxGeom
