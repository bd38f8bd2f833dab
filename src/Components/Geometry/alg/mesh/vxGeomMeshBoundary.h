// The boundary loops of a triangle mesh, of one subset of it, and of a
// half-edge mesh.
//
// A boundary edge is a directed triangle edge a to b (b after a in corner
// order) for which no triangle has the edge b to a. Loops follow boundary
// edges in their triangles' direction, so with counter-clockwise triangles
// the surface lies to the left of the walk.
//
// meshComputeBoundary (triangle mesh): input the mesh and its
// vertex-to-triangles and vertex-to-vertices tables; output the loops as runs
// of vertex indices, each boundary vertex once, the closing edge implied.
// Every loop starts at its smallest vertex index and loops are ordered by it.
// A vertex counts as interior when it has as many neighbours as triangles.
//
// meshComputeSubsetBoundary: the same over subset k, given the whole mesh's
// tables, each vertex's subsets and each triangle's subset number. Loops start
// at the first vertex of the subset's list that they hold.
//
// meshComputeBoundary (half-edge mesh): one list of twinless half-edges per
// loop, in face direction, loops in the order of the mesh's half-edge list.
//
// Non-manifold input does not stop a walk: at a vertex with several outgoing
// boundary edges the first in set order is taken, and a walk that reaches a
// visited vertex (or half-edge) ends its loop there.
#pragma once

#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Geometry/defn/mesh/topoMeshImpl/vxGeomTopoMesh.h"
#include "Components/Geometry/defn/mesh/vxGeomArrayOfSets.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshAdjTris.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshAdjVertices.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshBoundaries.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshSubset.h"
#include "Components/Geometry/defn/mesh/vxGeomRemap.h"

namespace vxGeom {

namespace Boundary {

/// True when a triangle of v has the directed edge v to w.
bool hasEdge(const CompactMesh& mesh, const MeshAdjTris& adjTris, int v, int w);
/// True when a boundary edge leaves v; `next` receives its other end.
bool walkBoundary(int v, int& next, const CompactMesh& mesh, const MeshAdjTris& adjTris,
                  const MeshAdjVertices& adjVertices);

}  // namespace Boundary

void meshComputeBoundary(const CompactMesh& mesh, const MeshAdjTris& adjTris, const MeshAdjVertices& adjVertices,
                         MeshBoundaries& out);
void meshComputeSubsetBoundary(const CompactMesh& mesh, const MeshSubset& subset, int k, const MeshAdjTris& adjTris,
                               const MeshAdjVertices& adjVertices, const ArrayOfSets& vertexSubsets,
                               const Remap& triangleSubsets, MeshBoundaries& out);
void meshComputeBoundary(const TopoMesh& mesh, vx::vector<vx::vector<TopoMeshEdge>>& loops);

}  // namespace vxGeom
