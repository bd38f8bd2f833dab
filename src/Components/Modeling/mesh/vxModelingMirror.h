// vxModeling::mirrorMesh, mirrorMeshSubset and mirrorSubsetUVs: a half mesh
// that ends on a symmetry plane made whole, with its subsets and their texture
// coordinates carried over to the mirrored half.
//
// mirrorMesh: input a compact mesh of V vertices and T triangles and a plane.
// A seam vertex is one on an open border (its triangle count differs from its
// neighbour count): it is its own image and does not move. Every other vertex
// gets a new image appended after the old vertices, in index order. Output, in
// place: 2V − B vertices (B seam vertices), 2T triangles, triangle T + t being
// triangle t reflected with its winding reversed; the vertex map (V entries,
// each vertex's image) and the triangle map (T entries, t → T + t); one
// topology-change notice. Only positions and triangles are written: the other
// vertex arrays are left to the notice.
//
// mirrorMeshSubset: input a subset of the half mesh (ascending vertex list)
// and both maps. Output: the image subset, its vertex list ascending, its
// triangles in the source's order; order[i] is the position in the source's
// vertex list of the image's i-th vertex.
//
// mirrorSubsetUVs: input the source subset, its coordinates (one per vertex,
// or none), the vertex map and the order list. Output: the image's
// coordinates, (−u, v) of the source's in the image's vertex order; empty for
// none. The vertex map is not read.
//
// Calling order: mirrorMesh once, then per subset mirrorMeshSubset and, with
// its order list, mirrorSubsetUVs.
#pragma once

#include "Components/Base/Linear/vxLinearPoint.h"
#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxVector.h"

namespace vxLinear {
struct Plane;
}

namespace vxGeom {
class CompactMesh;
class MeshSubset;
}  // namespace vxGeom

namespace vxModeling {

void mirrorMesh(vxGeom::CompactMesh& mesh, const vxLinear::Plane& plane, vx::vector<int>& vertexMap,
                vx::vector<int>& triangleMap);

vx::Reference<vxGeom::MeshSubset> mirrorMeshSubset(const vxGeom::MeshSubset& subset, const vx::vector<int>& vertexMap,
                                                   const vx::vector<int>& triangleMap, vx::vector<int>& order);

void mirrorSubsetUVs(const vxGeom::MeshSubset& subset, const vx::vector<vxLinear::Point2>& uvs,
                     const vx::vector<int>& vertexMap, const vx::vector<int>& order,
                     vx::vector<vxLinear::Point2>& mirroredUVs);

}  // namespace vxModeling
