// Vertex normals of the sculpt mesh: the incremental update of a vertex list
// while sculpting, and the whole-mesh rebuild from the chart faces.
//
// Both keep every copy of a seam vertex equal. A vertex on the open border of
// the surface has no closed fan: its copies are left to the charts around it.
#pragma once

#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Modules/Sculpt/geom/akSCPTypes.h"

namespace akSCP {

class Mesh;

/// Recomputes the listed vertices' normals from the fan of their adjacency
/// lists, on the shared worker pool, and returns when all workers are done.
/// The list names canonical vertices only, each once: a worker writes the
/// copies of its own vertices. A degenerate fan keeps its normal.
void computeNormals(Mesh& mesh, const vx::vector<GlobalIndex>& vertices);

/// Recomputes every normal from the area-weighted faces, reading each chart's
/// elements as quads or as triangles; a seam vertex gets the sum over all the
/// charts around it, a vertex without area (0, 0, 1).
void computeNormalsFromQuads(Mesh& mesh);
void computeNormalsFromTriangles(Mesh& mesh);

}  // namespace akSCP
