#include "Components/Geometry/defn/mesh/vxGeomMeshCoord.h"

namespace vxGeom {

vxLinear::Point MeshCoord::evaluate(const float* positions, const int* triangles) const
{
    // A missing hit names no triangle; its weights, all 0, give the origin.
    if (mTriangle < 0)
        return vxLinear::Point(0.0, 0.0, 0.0);
    const int* corners = triangles + 3 * mTriangle;
    double p[3];
    for (int axis = 0; axis < 3; ++axis) {
        const double a = positions[3 * corners[0] + axis];
        const double b = positions[3 * corners[1] + axis];
        const double c = positions[3 * corners[2] + axis];
        p[axis] = (mW[0] * a + mW[1] * b) + mW[2] * c;
    }
    return vxLinear::Point(p[0], p[1], p[2]);
}

}  // namespace vxGeom
