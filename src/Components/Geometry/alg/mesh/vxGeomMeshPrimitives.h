// vxGeom::constructRectangle, constructCircle, constructSphere and
// constructCappedCylinder: simple shapes written into a mesh.
//
// Each sets the counts of the mesh it is given (normally new), fills the
// arrays it names and sends no change notice.
//
//   rectangle on a coordinate plane  4 vertices, 2 triangles, normals (+axis),
//                                    uvs when asked (range 0–1 by default)
//   rectangle on a parametric plane  4 vertices, 2 triangles, normals, uvs
//                                    equal to the plane parameters
//   circle of n segments             n + 1 vertices (the last repeats the
//                                    first), uvs, one closed line strip
//   sphere, n steps per quarter      (2n − 1) × 4n + 2 vertices,
//                                    8n × (2n − 1) triangles, normals;
//                                    counter-clockwise seen from outside
//   capped cylinder of n sides       2n + 2 vertices, 4n triangles, normals;
//                                    triangles face into the cylinder
//
// Axis numbering: 0 x, 1 y, 2 z; the other two axes of k are (k + 1) mod 3
// and (k + 2) mod 3. Counts below 1 leave the mesh empty.
#pragma once

#include "Components/Base/Linear/vxLinearLine.h"
#include "Components/Base/Linear/vxLinearPlane.h"
#include "Components/Base/Linear/vxLinearPoint.h"

namespace vxGeom {

class CompactMesh;

/// a: two coordinates along axis (axis + 1) mod 3; b: two along
/// (axis + 2) mod 3; the rectangle lies at `offset` on `axis`.
void constructRectangle(const float* a, const float* b, float offset, int axis, CompactMesh& mesh, bool withUVs);
void constructRectangle(const float* a, const float* b, float offset, int axis, CompactMesh& mesh, bool withUVs,
                        const float* u, const float* v);
/// Over parameters (0, 0) to (1, 1).
void constructRectangle(const vxLinear::ParamPlane& plane, CompactMesh& mesh);
void constructRectangle(const vxLinear::ParamPlane& plane, const vxLinear::Point2& lo, const vxLinear::Point2& hi,
                        CompactMesh& mesh);

/// Around `axis`, in the plane through `centre`.
void constructCircle(const vxLinear::Point& centre, float radius, int axis, int n, CompactMesh& mesh);
/// Facing `normal`: the axis-0 circle turned about the origin, so a centre
/// away from the origin turns with it.
void constructCircle(const vxLinear::Point& centre, float radius, const vxLinear::Normal& normal, int n,
                     CompactMesh& mesh);

void constructSphere(const vxLinear::Point& centre, float radius, int n, CompactMesh& mesh);

/// The axis runs from axis.eval(0) to axis.eval(1).
void constructCappedCylinder(const vxLinear::ParamLine& axis, double radius, int n, CompactMesh& mesh);

}  // namespace vxGeom
