// vxGeom::fit, the plane through a set of points.
//
// Inputs: n points. Output: a plane through their centroid whose normal is the
// direction the scatter matrix's first two Gauss–Jordan pivot rows annihilate
// (for coplanar points, their plane's normal). Returns the number of pivots
// found, 0 to 2: 0 for a single point or identical points (normal (0, 0, 1)),
// 1 for collinear points, 2 otherwise.
#pragma once

#include "Components/Base/Linear/vxLinearPlane.h"

namespace vxGeom {

/// n ≤ 0 gives the origin, normal (0, 0, 1) and 0.
int fit(int n, const vxLinear::Point* points, vxLinear::Plane& plane);

}  // namespace vxGeom
