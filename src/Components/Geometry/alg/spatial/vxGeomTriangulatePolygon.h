// vxGeom::triangulatePolygon, the best triangulation of a closed 3-D loop, as
// the flattening fills a chart's holes with it.
//
// Inputs: n points of a closed loop (point n − 1 joins point 0); optionally a
// set of forbidden edges, n × n bits with bits a × n + b and b × n + a set
// for the edge a–b; optionally a progress object. Output: 3 (n − 2) indices
// into the loop, three per triangle, each triangle's corners in loop order.
//
// A triangulation is rated first by its smallest cosine between the normals
// of two triangles that share an edge, the larger the better, then by its
// total area, the smaller the better. A polygon edge counts as cosine 0, so
// the cosine decides only where adjacent triangles turn by more than 90
// degrees. A degenerate triangle (area below vxLinear::epsilonTol) counts as
// cosine −1 and has no normal; a triangle with a forbidden edge counts as
// cosine −1 and area DBL_MAX. Ties go to the smallest middle vertex, pair by
// pair from (0, n − 1) down.
//
// Loops of up to 100 corners get the best rating of all their
// triangulations: time n⁴, memory n³. Longer loops choose one triangle per
// pair of loop vertices, keeping each sub-polygon's best: time n³, memory n²,
// and no longer the best cosine where the best sub-polygons meet badly.
#pragma once

#include "Components/Base/Linear/vxLinearPoint.h"
#include "Components/Base/Root/vxSTL/vxVector.h"

namespace vxUtil {
class Progress;
}

namespace vxGeom {

class BitVector;

/// False, with no triangles, when the progress object reports a
/// cancellation; it is polled every 1000 candidate triangles. Fewer than
/// three points give no triangles.
bool triangulatePolygon(const vx::vector<vxLinear::Point>& points, vx::vector<int>& triangles,
                        const BitVector* forbidden = nullptr, vxUtil::Progress* progress = nullptr);

}  // namespace vxGeom
