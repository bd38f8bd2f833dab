// Intersections of lines with planes, with other lines and with a closed
// cylinder. Callers pass perpendicular2Tol as the tolerance of intersect.
#pragma once

#include "Components/Base/Linear/vxLinearLine.h"
#include "Components/Base/Linear/vxLinearPlane.h"
#include "Components/Base/Linear/vxLinearRange.h"

namespace vxLinear {

/// Where the line meets the plane. When |direction · normal| < tol the line
/// runs parallel to the plane: ok is false and the line's origin comes back.
Point intersect(const Line& line, const Plane& plane, bool& ok, double tol);

/// The point of b nearest to a: where b passes a, or passes closest to it.
/// For parallel lines (|cross of the directions|² < tol) ok is false and a's
/// origin comes back.
Point intersect(const Line& a, const Line& b, bool& ok, double tol);

/// The parameters of line where it meets the closed cylinder around the z axis
/// of the given radius, from z = 0 to z = height, both ends capped: the range
/// from the first to the last hit, or unbounded when the line misses.
void intersectCylinder(const ParamLine& line, double radius, double height, Range1d& range);

}  // namespace vxLinear
