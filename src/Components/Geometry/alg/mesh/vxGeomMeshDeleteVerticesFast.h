// vxGeom::meshDeleteVerticesFast, deleting vertices and all that uses them.
//
// Inputs: a mesh, its vertex-to-triangles table as it is on entry, and a list
// of vertices (any order, duplicates allowed; indices outside the mesh are
// ignored). Outputs: the mesh without the listed vertices, without every
// triangle, line and polygon that used one, and without the vertices left
// with no live triangle (orphans); the kept vertices and faces keep their
// order and are renumbered. `vertices` returns the deleted vertices in
// ascending order, orphans included.
//
// Only positions, triangles, lines and polygons are carried over: the
// topology-change notice drops every other vertex array, the triangle
// normals, the strips, fans and line strips. Deleting every vertex empties
// the mesh and also sends the notice.
#pragma once

#include "Components/Base/Root/vxSTL/vxVector.h"

namespace vxGeom {

class CompactMesh;
class MeshAdjTris;

void meshDeleteVerticesFast(CompactMesh& mesh, const MeshAdjTris& adjTris, vx::vector<int>& vertices);

}  // namespace vxGeom
