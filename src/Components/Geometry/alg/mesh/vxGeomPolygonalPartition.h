// vxGeom::polygonalPartition, keeping the triangles of each polygon together.
//
// Inputs: a mesh; the polygon each triangle was made from; each triangle's
// edge neighbours; a list of subsets giving every triangle to exactly one
// subset. Output: when no polygon straddles two subsets, the very same
// subsets; otherwise every straddling polygon is moved whole into one of its
// subsets, and each non-empty subset is split into edge-connected pieces
// (vertex lists ascending, triangle lists in breadth-first order).
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxList.h"

namespace vxGeom {

class CompactMesh;
class MeshSubset;
class MeshTriAdjTris;
class Remap;

/// Triangles in no subset and polygon numbers outside the mesh's polygons
/// are ignored.
vx::list<vx::Reference<MeshSubset>> polygonalPartition(const CompactMesh& mesh, const Remap& polygonOfTriangle,
                                                       const MeshTriAdjTris& triAdjTris,
                                                       const vx::list<vx::Reference<MeshSubset>>& subsets);

}  // namespace vxGeom
