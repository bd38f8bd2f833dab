// The fan walks: the triangles or neighbour vertices around one vertex in fan
// order, turning counter-clockwise around it for counter-clockwise triangles.
//
// meshAdjTrisSorted (mesh, neighbour table, v, start triangle holding v, out):
// out holds v's fan starting with `start` and returns true when the fan
// closes (an interior vertex); otherwise out runs from one boundary edge to
// the other and the result is false.
//
// meshAdjVerticesSorted: the same walk giving neighbour vertices: one per
// triangle for a closed fan (true), one more than the triangles for an open
// one (false), from one boundary neighbour to the other.
//
// sortAdjTris (v, n triangles of v, the mesh's triangles, out): reorders the n
// triangles so that each is followed by the one across its edge ending at v
// where one is among the rest; for consistently oriented triangles this is the
// forward walk from the first given triangle. Needs no neighbour table.
//
// The walks only read; each call takes at most as many steps as the table has
// triangles, so a table edited out of step cannot make them loop.
#pragma once

#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshTriAdjTrisDynamic.h"

#include <deque>

namespace vxGeom {

bool meshAdjTrisSorted(const CompactMesh& mesh, const MeshTriAdjTrisDynamic& table, int v, int start,
                       std::deque<int>& out);
bool meshAdjVerticesSorted(const CompactMesh& mesh, const MeshTriAdjTrisDynamic& table, int v, int start,
                           std::deque<int>& out);
void sortAdjTris(int v, int n, const int* triangles, const MeshTriangle* meshTriangles, vx::vector<int>& out);

}  // namespace vxGeom
