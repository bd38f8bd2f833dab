// vxGeom::meshExtract, a subset of a mesh copied into another mesh.
//
// Inputs: a source mesh and a subset (vertex list, triangle list). Outputs:
// `out` holds the listed vertices in list order with every vertex array of
// the source (dimensions 1 to 4), and the listed triangles renumbered; the
// optional maps give each source vertex and triangle its index in `out`, -1
// when left out (new arrays of the source's counts, freed by the caller with
// delete[]). One topology-change notice on `out`.
//
// Every vertex of a listed triangle must be listed; `out` is another mesh.
// Listed indices outside the source are skipped, and so is a listed triangle
// with an unlisted corner (its map entry stays -1), so that `out` never holds
// an index past its vertex count.
#pragma once

namespace vxGeom {

class CompactMesh;
class MeshSubset;

void meshExtract(CompactMesh& out, const CompactMesh& mesh, const MeshSubset& subset);

void meshExtract(CompactMesh& out, const CompactMesh& mesh, const MeshSubset& subset, int*& vertexMap,
                 int*& triangleMap);

}  // namespace vxGeom
