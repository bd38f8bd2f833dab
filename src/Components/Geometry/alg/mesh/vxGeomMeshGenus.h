// vxGeom::calculateMeshGenus, the genus of a triangle mesh from its counts and
// boundary loops.
//
// Input: the triangle count T and vertex count V (the mesh's own, or given
// for a subset) and the boundary loops. Each loop closes its hole as a face:
// E = (boundary edges + 3T) / 2, chi = loops + V + T - E, genus = (2 - chi) / 2.
// Output: the genus; -1 for an empty mesh, a loop of fewer than three
// vertices or a negative genus. Each step is printed on the geometry debug
// channel.
#pragma once

#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshBoundaries.h"

namespace vxGeom {

int calculateMeshGenus(const CompactMesh& mesh, const MeshBoundaries& loops);
int calculateMeshGenus(const CompactMesh& mesh, int numTriangles, int numVertices, const MeshBoundaries& loops);

}  // namespace vxGeom
