// vxGeom::meshComputeNormals and vxGeom::meshComputeTriangleNormals, the
// derived vertex and triangle normals of a mesh.
//
// meshComputeNormals: each vertex gets the normalised sum of the unit normals
// of the triangles at its corners, every triangle weighing the same; a vertex
// used by no triangle gets (0, 0, 1). The normals are marked computed (not
// stored in project files, ignored by the weld). Nothing for a mesh without
// vertices.
//
// meshComputeTriangleNormals: one unit normal per triangle. Nothing for a mesh
// without triangles.
//
// Normals face a viewer who sees the corners counter-clockwise; a degenerate
// triangle has (0, 0, 1). Both run on the calling thread and announce the
// change (a notice of type other) through the mesh's `modified`.
#pragma once

#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"

namespace vxGeom {

void meshComputeNormals(CompactMesh& mesh);
void meshComputeTriangleNormals(CompactMesh& mesh);

}  // namespace vxGeom
