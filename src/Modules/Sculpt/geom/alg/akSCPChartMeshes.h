// A chart of the sculpt mesh as a plain compact mesh: its faces as triangles,
// its boundary as one line strip, its faces' outlines as line strips.
//
// Each result is a new mesh holding all the chart's vertices (positions), in
// local order, so that mesh vertex i is chart vertex i.
//
// Quads are split into two triangles by a rule shared by the whole program:
//   default   the quad (a, b, c, d) splits along b-d when the a-c diagonal
//             runs less across the vertex normals, i.e. when
//             |e1.n(a) + e1.n(c)| > |e2.n(b) + e2.n(d)| for the unit diagonals
//             e1 = a->c and e2 = b->d (zero when a diagonal has no length);
//             otherwise, ties included, along a-c;
//   alternate the flatter fold wins: along b-d when the four corner planes
//             exist and cos(abc, acd) <= cos(abd, bcd), otherwise along a-c.
// a-c gives (a, b, c), (a, c, d); b-d gives (a, b, d), (b, c, d).
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"

namespace akSCP {

class Chart;

/// One triangle per triangle of a triangle chart, two per quad of a quad
/// chart in quad order; the chart's texture coordinates too when asked.
/// Quad charts need their normals.
vx::Reference<vxGeom::CompactMesh> chartToCompactMesh(const Chart& chart, bool withUVs);
/// One open line strip along the boundary loop (the first point not repeated).
vx::Reference<vxGeom::CompactMesh> chartBoundaryToCompactMesh(const Chart& chart);
/// One closed line strip per face, in face order: (a, b, c, d, a) or (a, b, c, a).
vx::Reference<vxGeom::CompactMesh> chartToCompactMeshAsLines(const Chart& chart);

/// Switches between the default and the alternate quad split (default at start).
void toggleAltDiag();

}  // namespace akSCP
