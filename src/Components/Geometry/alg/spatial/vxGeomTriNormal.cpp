/*
 * Computes triangle normals from a cross product of two edges, with an optional upward fallback;
 * the mesh variant widens its float corners and always asks for that fallback.
 */
#include "Components/Geometry/alg/spatial/vxGeomTriNormal.h"

#include "Components/Base/Linear/impl/vxLinear.h"

namespace vxGeom {

vxLinear::Normal triNormal(const vxLinear::Point& a, const vxLinear::Point& b, const vxLinear::Point& c, bool defaultUp)
{
    vxLinear::Normal n(vxLinear::cross(c - b, a - b));
    if (defaultUp && !n.isValid())
        n = vxLinear::Normal::z;
    return n;
}

vxLinear::Normal meshTriNormal(const float* positions, const int* triangle)
{
    vxLinear::Point p[3];
    for (int k = 0; k < 3; ++k) {
        // The index is widened before the multiplication, so where long is 64 bits the offset
        // cannot overflow int.
        const float* v = positions + 3 * static_cast<long>(triangle[k]);
        p[k] = vxLinear::Point(v[0], v[1], v[2]);
    }
    return triNormal(p[0], p[1], p[2], true);
}

}  // namespace vxGeom
