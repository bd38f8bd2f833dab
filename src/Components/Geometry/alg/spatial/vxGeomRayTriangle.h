// Exact tests between a ray and one triangle, for picking.
//
// Corners are three floats each, as they lie in a mesh's vertex array; the
// arithmetic is in double after widening. Both tests are two-sided.
//
// intersectRayTriangle: the ray origin + t × direction (origin in floats,
// direction in doubles, usually of unit length). True on a hit, with the
// hit's weights (1 − u − v, u, v) for (p0, p1, p2). A triangle whose plane the
// ray meets at a determinant within ±1e-6 is never hit. A front-facing
// triangle (the ray runs against (p1 − p0) × (p2 − p0)) is reported even
// behind the origin, so the caller filters t; a back-facing one only when t
// is at least 1e-6.
//
// checkRayTriangle: the ray from `from` through `through`, not bounded there.
// True on a hit at from + t × (through − from) with t > 0, and (w0, w1, w2)
// the hit's weights for (p0, p1, p2). Built on rayEdgeVolume, whose fixed
// ordering of each edge's ends makes it watertight: a ray through an edge
// shared by two triangles gets exactly opposite values from both, so it hits
// both rather than falling through the crack. A ray in the triangle's plane
// never hits.
#pragma once

namespace vxGeom {

bool intersectRayTriangle(const double direction[3], const float origin[3], const float p0[3], const float p1[3],
                          const float p2[3], double& t, double& u, double& v);

bool checkRayTriangle(const double from[3], const double through[3], const float p0[3], const float p1[3],
                      const float p2[3], double& w0, double& w1, double& w2, double& t);

/// The signed volume telling on which side of the directed line from→through
/// the edge a–b passes; the edge b–a gets exactly the negated value.
double rayEdgeVolume(const double from[3], const double through[3], const float a[3], const float b[3]);

}  // namespace vxGeom
