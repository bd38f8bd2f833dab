// vxGeom::meshLaplacianMatrix, the cotangent Laplacian of a triangle mesh.
//
// Input: a mesh with consistently wound triangles, its vertex-to-triangles
// and vertex-to-vertices tables. Output: L, V by V for V vertices, replacing
// what it held. Row v of a vertex whose fan closes holds, for each neighbour
// j, -(cot a + cot b) / 2 with a and b the angles opposite the edge v-j, and
// the sum of those weights on the diagonal, so the row sums to zero; its
// entries are stored in fan order, the diagonal last. L is symmetric over the
// interior vertices.
//
// A vertex with as many neighbours as triangles counts as interior; any other
// (a boundary or non-manifold vertex) gets an empty row: the callers fix the
// values of those vertices and solve for the rest. A triangle of zero area
// gives non-finite cotangents, and so non-finite entries in its vertices'
// rows; the solver reports them.
#pragma once

#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshAdjTris.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshAdjVertices.h"
#include "Components/LinearAlgebra/defn/vxLASparseMatrix.h"

namespace vxGeom {

void meshLaplacianMatrix(const CompactMesh& mesh, const MeshAdjTris& adjTris, const MeshAdjVertices& adjVertices,
                         vxLA::SparseMatrix& L);

}  // namespace vxGeom
