// vxGeom::meshOctreeLines, the lines of a mesh sorted into octree leaves.
//
// Inputs: a mesh (positions, and L = getNumLines() lines of two vertex
// indices) and an octree over the same space with leaf numbers 0 to N - 1.
// Output: `out` gets N sets; set c lists, in ascending order, the lines whose
// segment meets leaf c's cell (boundary included), so a line crossing several
// leaves is in each of their sets. An octree without leaves leaves `out`
// untouched. Runs on the worker pool; the sets do not depend on the number
// of workers. Mesh and octree must not change during the call.
#pragma once

#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Geometry/defn/mesh/vxGeomOctreeLines.h"
#include "Components/Geometry/defn/spatial/vxGeomOctree.h"

namespace vxGeom {

void meshOctreeLines(const CompactMesh& mesh, const Octree& octree, OctreeLines& out);

}  // namespace vxGeom
