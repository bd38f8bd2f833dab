// vxGeom::meshChartCorrectionSplit, the cut of a chart with two or three
// boundary loops into disc-shaped pieces along paths up a harmonic field.
//
// Input: the mesh, the chart as a subset (its triangles, and every vertex of
// them), the chart's boundary loops in the mesh's vertex numbering, and for a
// triangulated polygon mesh the triangle-to-polygon remap (null otherwise);
// with it, paths keep off the inner diagonals of polygons.
//
// The chart is copied into a mesh of its own. A field is solved on it with
// the cotangent Laplacian and the SSOR-preconditioned conjugate gradient, its
// values fixed at 0 on the start loops (and on paths found earlier) and at 1
// on the target loop. Each path starts on a start loop and steps to the
// unused neighbour with the steepest rise until it reaches a vertex of value
// exactly 1.
// - Two loops (an annulus): the shorter loop is the start (loop 0 on a tie).
//   From each of its vertices a path is tried; the one with the fewest
//   vertices (the earliest on a tie), at position p, is path A. A is fixed at
//   0, the field solved again, and path B starts half the loop's length after
//   p, keeping off A. Two paths, two pieces.
// - Three loops (a pair of trousers): the longest loop is the target (the
//   highest index among equals), the other two are A and B in index order.
//   Six paths, none sharing a vertex: from A at positions 0, n/3 and 2n/3 of
//   its n vertices, then from B the same way; each pass solves the field
//   anew with the earlier paths fixed at 0. Five pieces.
//
// Output of meshChartCorrectionCuts: the paths, each from its start to its
// vertex on the target loop, in the mesh's numbering. meshChartCorrectionSplit
// then floods the chart's triangles from the lowest one left, not crossing a
// path edge, and appends one subset per piece (triangles and vertices
// ascending) to `pieces`. Paths that do not separate the chart give fewer
// pieces; should they enclose more, every further piece is appended as well,
// so that each triangle of the chart lies in exactly one piece.
//
// False, appending nothing, for a loop count other than two or three, a loop
// vertex outside the chart, a path that finds no way on, or a solve that
// fails (a negative curvature or a value that is not finite). Every solve
// takes at most one step per unknown and every path at most one step per
// vertex. The mesh is only read.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxList.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshBoundaries.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshSubset.h"
#include "Components/Geometry/defn/mesh/vxGeomRemap.h"

namespace vxGeom {

bool meshChartCorrectionCuts(const CompactMesh& mesh, const MeshSubset& chart, const MeshBoundaries& loops,
                             const Remap* polygonRemap, vx::vector<vx::vector<int>>& paths);

bool meshChartCorrectionSplit(const CompactMesh& mesh, const MeshSubset& chart, const MeshBoundaries& loops,
                              const Remap* polygonRemap, vx::list<vx::Reference<MeshSubset>>& pieces);

}  // namespace vxGeom
