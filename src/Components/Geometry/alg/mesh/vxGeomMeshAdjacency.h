// vxGeom::meshAdjTris and vxGeom::meshAdjVertices, the vertex-to-triangles and
// vertex-to-vertices builders.
//
// meshAdjTris: input a compact mesh with V vertices, optionally restricted to
// the triangles whose bit is set (one bit per triangle) or to a subset's
// triangle list. Output: V sets; set v lists each used triangle once for every
// corner of it that is v, in visiting order (ascending index, or the subset's
// list order). Vertices that no used triangle touches get empty sets.
//
// meshAdjVertices: input the mesh and its vertex-to-triangles table. Output:
// for each vertex its distinct neighbours (never itself), in order of first
// appearance along its triangles (set order) and their corners 0, 1, 2.
//
// Both count first and fill second, build into a local table and swap it into
// the output, and print one timing line on the geometry debug channel. The
// mesh is only read; every index of its triangles (and of the subset) must be
// in range.
#pragma once

#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshAdjTris.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshAdjVertices.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshSubset.h"

namespace vxUtil {
class BitField;
}

namespace vxGeom {

void meshAdjTris(const CompactMesh& mesh, MeshAdjTris& out);
/// Bits beyond the triangle count are ignored.
void meshAdjTris(const CompactMesh& mesh, const vxUtil::BitField& triangles, MeshAdjTris& out);
void meshAdjTris(const CompactMesh& mesh, const MeshSubset& subset, MeshAdjTris& out);

/// `adjTris` must have one set per vertex of `mesh`.
void meshAdjVertices(const CompactMesh& mesh, const MeshAdjTris& adjTris, MeshAdjVertices& out);

}  // namespace vxGeom
