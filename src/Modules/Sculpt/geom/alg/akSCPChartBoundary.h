// The boundary loop of a chart of the sculpt mesh, in loop order: super
// vertex 0, the vertices inside super edge 0, super vertex 1, ..., the vertices
// inside the last super edge. With `closed`, the loop returns to super vertex 0.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Modules/Sculpt/geom/akSCPTypes.h"

namespace akSCP {

class Chart;
class Mesh;

// The mesh is not read: the loop depends on the chart alone.

/// The b boundary vertices' local indices, then super vertex 0 again when closed.
void extractChartBoundary(const Mesh& mesh, const Chart& chart, vx::vector<LocalIndex>& loop, bool closed);
/// In texture space: b vertices (u, v, 0) in loop order and the lines (i, i + 1),
/// then (b - 1, 0) when closed.
void extractChartBoundary(const Mesh& mesh, const Chart& chart, vx::Reference<vxGeom::CompactMesh>& lines, bool closed);

/// The loop without closing it; shared with the boundary line strip.
vx::vector<LocalIndex> chartBoundaryLoop(const Chart& chart);

}  // namespace akSCP
