// vxGeom::triangulatePolygon, a triangulation of a closed 3-D loop that
// avoids folds and then area, as the flattening fills a chart's holes with it.
//
// Inputs: n points of a closed loop (point n − 1 joins point 0); optionally a
// set of forbidden edges, n × n bits with bits a × n + b and b × n + a set
// for the edge a–b; optionally a progress object. Output: 3 (n − 2) indices
// into the loop, three per triangle, each triangle's corners in loop order.
//
// Dynamic programming over the pairs (i, k) of loop vertices, shortest spans
// first: each pair keeps the best of its candidates (i, m, k), m = i + 1 …
// k − 1, rated by the triangle with the two sub-polygons the pair already
// holds for (i, m) and (m, k). A rating is first the smallest cosine between
// the normals of two triangles that share an edge, the larger the better,
// then the total area, the smaller the better. A polygon edge counts as
// cosine 0, so the cosine decides only where adjacent triangles turn by more
// than 90 degrees. A degenerate triangle (area below vxLinear::epsilonTol)
// counts as cosine −1 and has no normal; a triangle with a forbidden edge
// counts as cosine −1 and area DBL_MAX. Ties keep the smallest m.
//
// Each pair keeps one sub-polygon only, so where the cosine decides, the
// result need not be the best of all triangulations: the cosine where a
// sub-polygon meets its parent is not known when the sub-polygon is chosen.
// Time n³, memory n².
#pragma once

#include "Components/Base/Linear/vxLinearPoint.h"
#include "Components/Base/Root/vxSTL/vxVector.h"

namespace vxUtil {
class Progress;
}

namespace vxGeom {

class BitVector;

/// False, with no triangles, when the progress object reports a
/// cancellation; it is polled, and set to the share of candidates weighed,
/// every 1000 candidates of spans of 3 or more. Fewer than three points give
/// no triangles.
bool triangulatePolygon(const vx::vector<vxLinear::Point>& points, vx::vector<int>& triangles,
                        const BitVector* forbidden = nullptr, vxUtil::Progress* progress = nullptr);

}  // namespace vxGeom
