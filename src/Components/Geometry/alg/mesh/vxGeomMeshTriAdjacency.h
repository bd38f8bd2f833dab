// vxGeom::meshTriAdjTris, the triangle-to-triangles builders.
//
// Input: a compact mesh; two triangles are neighbours across an edge when
// they hold the same two vertex indices on it.
//
// Into a MeshTriAdjTris: set t lists, for t's edge 0, then 1, then 2, every
// other triangle holding that edge, in ascending index, whatever the
// direction. A non-manifold edge makes each of its triangles a neighbour of
// all others; triangles sharing two edges list each other twice; a triangle
// never lists itself. Prints one timing line on the geometry debug channel.
//
// Into a MeshTriAdjTrisDynamic (freshly made for the mesh, every neighbour
// -1): links consistently oriented pairs only (the neighbour holds the edge in
// the opposite direction); edges with two equal ends are skipped. Returns
// false as soon as an edge turns up on a third triangle, keeping the links
// made so far; also false, linking nothing, when the table was made for
// another triangle count.
#pragma once

#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshAdjTris.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshTriAdjTrisDynamic.h"

namespace vxGeom {

void meshTriAdjTris(const CompactMesh& mesh, MeshTriAdjTris& out);
/// True when every edge has at most two triangles.
bool meshTriAdjTris(const CompactMesh& mesh, MeshTriAdjTrisDynamic& table);

}  // namespace vxGeom
