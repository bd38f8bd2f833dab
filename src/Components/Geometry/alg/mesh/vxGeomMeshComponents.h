// vxGeom::meshComponents, the connected components of a triangle mesh.
//
// Input: the mesh and its vertex-to-triangles table. Output: the number of
// components and, when `labels` is given, one component number per vertex
// (-1 for a vertex no triangle uses). Triangles that share a vertex are
// connected; components are numbered in the order of their lowest triangle
// index. A mesh without triangles has none.
#pragma once

#include "Components/Geometry/defn/mesh/vxGeomArray.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshAdjTris.h"

namespace vxGeom {

int meshComponents(const CompactMesh& mesh, const MeshAdjTris& adjTris, Array<int>* labels);

}  // namespace vxGeom
