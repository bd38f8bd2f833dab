// vxGeom::triNormal and vxGeom::meshTriNormal, the unit normal of one triangle.
//
// Inputs: three corners a, b, c (double), or a float-3 position array and
// three vertex indices. Output: the unit normal of (c − b) × (a − b), which
// faces a viewer who sees the corners counter-clockwise.
#pragma once

#include "Components/Base/Linear/vxLinearPoint.h"

namespace vxGeom {

/// Invalid and zero for a degenerate triangle (squared cross product not above
/// epsilon2Tol), or (0, 0, 1) then when `defaultUp` is true.
vxLinear::Normal triNormal(const vxLinear::Point& a, const vxLinear::Point& b, const vxLinear::Point& c,
                           bool defaultUp);

/// triNormal of positions[triangle[0..2]] widened to double, with defaultUp.
vxLinear::Normal meshTriNormal(const float* positions, const int* triangle);

}  // namespace vxGeom
