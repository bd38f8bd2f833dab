/*
 * Fills and applies an index table: resize makes room, a setter fills it, and the call operator
 * replaces indices by their entries.
 */
#include "Components/Geometry/defn/mesh/vxGeomRemap.h"

#include <algorithm>

namespace vxGeom {

void Remap::resize(int oldCount, int newCount)
{
    mMap.resize(oldCount);
    mNewCount = newCount;
}

void Remap::set(int newIndex)
{
    std::fill(mMap.begin(), mMap.end(), newIndex);
}

void Remap::setSequential()
{
    for (int i = 0; i < mMap.size(); ++i)
        mMap[i] = i;
}

void Remap::operator()(int* indices, int n) const
{
    // With the table {2, -1}, the indices {1, 0, -1} become {-1, 2, -1}.
    for (int i = 0; i < n; ++i) {
        if (indices[i] >= 0)
            indices[i] = mMap[indices[i]];
    }
}

}  // namespace vxGeom
