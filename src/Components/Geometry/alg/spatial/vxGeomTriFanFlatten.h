// vxGeom::triFanFlatten, laying the ring of neighbours around a vertex flat
// in the plane.
//
// Inputs: the centre, n >= 1 and the ring of n neighbours in fan order (the
// last followed by the first). Outputs, n elements each, arrays the caller
// owns: edges[i] = ring[i] − centre, lengths[i] = |edges[i]|, angles[i] the
// flat angle of neighbour i (0 for the first, rising counter-clockwise, the
// angles between consecutive neighbours scaled to add up to a full turn), and
// flat[i] = lengths[i] × (cos, sin) of angles[i].
//
// Built for speed: the angles come from a polynomial arc cosine (exact at 0,
// about 0.18 short at ±1; the rescaling absorbs the common error), the flat
// positions from polynomial cosine and sine (within 3e-3). A neighbour at the
// centre has no direction: its cosines count as 0 (a right angle), and it
// lands on the origin.
#pragma once

#include "Components/Base/Linear/vxLinearPoint.h"

namespace vxGeom {

void triFanFlatten(const vxLinear::Point& centre, int n, const vxLinear::Point* ring, vxLinear::Vector* edges,
                   double* lengths, vxLinear::Point2* flat, double* angles);

}  // namespace vxGeom
