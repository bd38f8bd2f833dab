// akSCP::triStripChart: a chart's triangles (quads split by the shared rule)
// as joined 16-bit triangle strips of at most 512 indices, for drawing and
// picking. A chart without vertices, or one whose mesh gives no strip, leaves
// `strips` as it was.
#pragma once

#include "Components/Geometry/defn/mesh/vxGeomMeshSequence.h"

namespace akSCP {

class Chart;

void triStripChart(const Chart& chart, vxGeom::MeshSequenceShort& strips);

}  // namespace akSCP
