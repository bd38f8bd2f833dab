/*
 * Finds where a loop's vertex indices begin, building the table of starts whenever it is empty.
 */
#include "Components/Geometry/defn/mesh/vxGeomMeshBoundaries.h"

namespace vxGeom {

const int* MeshBoundaries::getStart(int i) const
{
    if (mLoops.getNumRuns() > 0 && mLoops.mStarts.empty())
        mLoops.computeStarts();
    return mLoops.mStarts[i];
}

}  // namespace vxGeom
