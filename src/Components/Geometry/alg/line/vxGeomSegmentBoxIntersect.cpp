#include "Components/Geometry/alg/line/vxGeomSegmentBoxIntersect.h"

namespace vxGeom {

namespace {

struct Span {
    float lo, hi;
};

/// The range of c × (p − a) for p at the box's two bounds on one axis.
Span term(float c, float min, float max, float a)
{
    const float atMin = c * (min - a);
    const float atMax = c * (max - a);
    return atMin < atMax ? Span{atMin, atMax} : Span{atMax, atMin};
}

}  // namespace

bool intersects(const BoundingBox& box, const float* a, const float* b)
{
    float d[3];
    for (int i = 0; i < 3; ++i) {
        if ((a[i] < box.mMin[i] && b[i] < box.mMin[i]) || (a[i] > box.mMax[i] && b[i] > box.mMax[i]))
            return false;
        d[i] = b[i] - a[i];
    }
    // Axis i crossed with d gives f(p) = d[k] (p[j] − a[j]) − d[j] (p[k] − a[k]),
    // which is 0 along the segment. Measuring from a (not from the box's
    // centre) makes a bound equal to a's coordinate contribute an exact 0,
    // so a segment in a face or on an edge is never rounded off the box.
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        const int k = (i + 2) % 3;
        const Span s = term(d[k], box.mMin[j], box.mMax[j], a[j]);
        const Span t = term(-d[j], box.mMin[k], box.mMax[k], a[k]);
        if (s.lo + t.lo > 0.0f || s.hi + t.hi < 0.0f)
            return false;
    }
    return true;
}

}  // namespace vxGeom
