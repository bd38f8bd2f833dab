// vxGeom::remesh and vxGeom::smoothVertices, improving the shape of a
// triangle mesh's triangles without adding or removing vertices or triangles.
//
// remesh: input a compact mesh (consistently oriented, every vertex in a
// triangle), iteration bounds and a progress object. Each iteration makes
// Delaunay edge swaps until none applies, then moves every vertex to the area
// centroid of its neighbour polygon, kept at its height above that polygon
// (border vertices slide along the border). After `minIterations` it stops
// once 90% of the triangle angles lie between 40 and 80 degrees. Statistics
// go to standard output. Returns false when the progress reported a
// cancellation: the mesh then holds the iterations (and swaps) done, and is
// consistent. The table form takes the three editable tables of the mesh,
// keeps them in step with the swaps and leaves them usable afterwards.
//
// smoothVertices: input a compact mesh and a list of vertex indices; each
// pass moves every listed vertex to the area-weighted mean of the centroids
// of its triangles, all of a pass computed before any is written. Fewer than
// one pass counts as one. Sends one change notice, even for an empty list.
//
// Degenerate neighbourhoods (no area, coincident border neighbours, no
// triangles) keep their vertex where it is, so no position becomes NaN.
#pragma once

#include "Components/Base/Root/vxSTL/vxVector.h"

namespace vxUtil {
class Progress;
}

namespace vxGeom {

class CompactMesh;
class MeshAdjTrisDynamic;
class MeshAdjVerticesDynamic;
class MeshTriAdjTrisDynamic;

bool remesh(CompactMesh& mesh, int minIterations, int maxIterations, bool computeNormals, vxUtil::Progress& progress);
bool remesh(CompactMesh& mesh, int minIterations, int maxIterations, bool computeNormals, MeshAdjTrisDynamic& adjTris,
            MeshAdjVerticesDynamic& adjVertices, MeshTriAdjTrisDynamic& triAdjTris, vxUtil::Progress& progress);

void smoothVertices(CompactMesh& mesh, const vx::vector<int>& vertices, int passes);

}  // namespace vxGeom
