// vxGeom::meshSubsetSplit, the cut of a tube-shaped chart into two halves
// without solving any equation.
//
// Input: the mesh, the chart's faces (one bit per mesh face), the whole
// mesh's vertex-to-triangles, vertex-to-vertices and triangle-to-triangles
// tables, and the chart's boundary loops. The chart must have exactly two
// loops and genus 0.
//
// A shortest vertex path, counted in edges over the chart's vertices, runs
// from loop 0 to loop 1 (ties: the lowest-numbered vertex reached on loop 1,
// then neighbours scanned from the last in the table). The faces on its two
// sides seed two halves that grow over the chart's faces by turns, one face
// each, until the chart is shared out; the seam between the halves is the
// path on one side and the line where the growths met on the other.
//
// Output: `path` from the vertex reached on loop 1 back to a vertex of loop
// 0; the halves appended to `halves`, side 0 first, each with its faces and
// vertices in ascending order. Chart faces neither growth reaches (a part of
// the chart not joined to the tube by an edge) are appended as further
// pieces, one per edge-connected group, so that no face is lost.
//
// False, appending nothing, for a loop count other than two, a genus other
// than 0, or loop 1 out of reach.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxList.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Base/Utility/vxUtilBitField.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshAdjTris.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshAdjVertices.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshBoundaries.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshSubset.h"

namespace vxGeom {

bool meshSubsetSplit(const CompactMesh& mesh, const vxUtil::BitField& chartFaces, const MeshAdjTris& vertexTriangles,
                     const MeshAdjVertices& vertexNeighbours, const MeshTriAdjTris& triangleNeighbours,
                     const MeshBoundaries& loops, vx::vector<int>& path, vx::list<vx::Reference<MeshSubset>>& halves);

}  // namespace vxGeom
