// vxGeom::meshTrianglesAsLines, the unique edges of a mesh's triangles.
//
// Input: a compact mesh. Outputs: count, the number of unique edges, and lines,
// a new int array of 6 × triangle count entries whose first 2 × count hold the
// edges as (smaller, larger) vertex pairs in ascending order. The caller
// frees the array with delete[]. No triangles: count 0 and a null array.
#pragma once

namespace vxGeom {

class CompactMesh;

void meshTrianglesAsLines(const CompactMesh& mesh, int& count, int*& lines);

}  // namespace vxGeom
