#include "Components/Geometry/alg/line/vxGeomSegmentBoxIntersect.h"

#include <cmath>

namespace vxGeom {

bool intersects(const BoundingBox& box, const float* a, const float* b)
{
    // Work about the box centre with the segment's midpoint and half direction.
    float e[3], m[3], d[3], ad[3];
    for (int i = 0; i < 3; ++i) {
        e[i] = (box.mMax[i] - box.mMin[i]) * 0.5f;
        m[i] = (a[i] + b[i]) * 0.5f - (box.mMin[i] + box.mMax[i]) * 0.5f;
        d[i] = (b[i] - a[i]) * 0.5f;
        ad[i] = std::fabs(d[i]);
        if (std::fabs(m[i]) > e[i] + ad[i])
            return false;
    }
    if (std::fabs(m[1] * d[2] - m[2] * d[1]) > e[1] * ad[2] + e[2] * ad[1])
        return false;
    if (std::fabs(m[2] * d[0] - m[0] * d[2]) > e[0] * ad[2] + e[2] * ad[0])
        return false;
    if (std::fabs(m[0] * d[1] - m[1] * d[0]) > e[0] * ad[1] + e[1] * ad[0])
        return false;
    return true;
}

}  // namespace vxGeom
