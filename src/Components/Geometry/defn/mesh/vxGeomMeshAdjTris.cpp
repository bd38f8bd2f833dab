/*
 * Static adjacency tables take over the caller's sets by swapping and record the largest set size
 * once, at construction.
 */
#include "Components/Geometry/defn/mesh/vxGeomMeshAdjTris.h"

#include <utility>

namespace vxGeom {

MeshAdjTris::MeshAdjTris(ArrayOfSets& sets)
{
    mSets.swap(sets);
    // Must follow the swap, since mSets is empty before it.
    mMaxSetSize = mSets.computeMaxSetSize();
}

void MeshAdjTris::swap(MeshAdjTris& other)
{
    mSets.swap(other.mSets);
    std::swap(mMaxSetSize, other.mMaxSetSize);
}

MeshTriAdjTris::MeshTriAdjTris(ArrayOfSets& sets)
{
    mSets.swap(sets);
    mMaxSetSize = mSets.computeMaxSetSize();
}

void MeshTriAdjTris::swap(MeshTriAdjTris& other)
{
    mSets.swap(other.mSets);
    std::swap(mMaxSetSize, other.mMaxSetSize);
}

}  // namespace vxGeom
