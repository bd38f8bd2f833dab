// vxGeom::intersect, where a plane cuts one triangle.
//
// Inputs: a plane (a, b, c, d: the signed distance of p is a·x + b·y + c·z +
// d), the corners p0, p1, p2 and a tolerance under which a corner counts as
// on the plane. Outputs: a section code and up to two section points, each
// with a parameter t and an edge pair (e0, e1) of corner numbers such that
// the point is t × P[e0] + (1 − t) × P[e1] (a corner has t = 1, e0 = e1).
//
// Codes: 0 the plane misses the triangle; 1 it touches one corner only (a);
// 2 it cuts along a–b; 3 the triangle lies in the plane (a, b not set). When
// the section crosses two edges, a then b follow the triangle's winding
// around the lone corner, and e0 is the corner on the negative side.
#pragma once

#include "Components/Base/Linear/vxLinearPoint.h"

namespace vxGeom {

int intersect(const double plane[4], const vxLinear::Point& p0, const vxLinear::Point& p1, const vxLinear::Point& p2,
              double tolerance, vxLinear::Point& a, vxLinear::Point& b);

int intersect(const double plane[4], const vxLinear::Point& p0, const vxLinear::Point& p1, const vxLinear::Point& p2,
              double tolerance, vxLinear::Point& a, double& ta, int ea[2], vxLinear::Point& b, double& tb, int eb[2]);

/// The core, on signed distances already snapped and their signs (−1, 0, +1).
int intersect(const vxLinear::Point& p0, const vxLinear::Point& p1, const vxLinear::Point& p2,
              const double distances[3], const int signs[3], vxLinear::Point& a, double& ta, int ea[2],
              vxLinear::Point& b, double& tb, int eb[2]);

}  // namespace vxGeom
