/*
 * Gathers the non-negative entries of a remap as (new, old) index pairs and hands them to the set
 * array for grouping by new index.
 */
#include "Components/Geometry/alg/spatial/vxGeomInvertRemap.h"

#include "Components/Geometry/defn/mesh/vxGeomArrayOfSets.h"
#include "Components/Geometry/defn/mesh/vxGeomRemap.h"

#include <cstddef>
#include <vector>

namespace vxGeom {

bool invertRemap(const Remap& remap, ArrayOfSets& sets)
{
    const int n = remap.mMap.size();
    if (n == 0) {
        ArrayOfSets empty;
        sets.swap(empty);
        return true;
    }
    std::vector<int> pairs;
    pairs.reserve(2 * static_cast<std::size_t>(n));
    int largest = 0;
    for (int i = 0; i < n; ++i) {
        const int j = remap.mMap[i];
        if (j < 0)
            continue;
        pairs.push_back(j);
        pairs.push_back(i);
        if (j > largest)
            largest = j;
    }
    if (pairs.empty())
        return false;
    // The set count comes from the largest target: the remap {2, −1, 0} gives the pairs (2, 0) and
    // (0, 2) and three sets, of which set 1 stays empty.
    sets.assignFromPairs(largest + 1, static_cast<int>(pairs.size() / 2), pairs.data());
    return true;
}

}  // namespace vxGeom
