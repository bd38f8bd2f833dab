/*
 * Clips a convex polygon one plane after another, passing it back and forth between the caller's
 * polygon and a scratch one. A count of outside vertices per plane comes first: it settles the
 * wholly inside and wholly outside cases and tells which planes need a clipping pass.
 */
#include "Components/Geometry/alg/projective/vxGeomClipPolygon.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace vxGeom {

namespace {

constexpr int kPlanes = 6;

// Plane p in the order xmin, xmax, ymin, ymax, zmin, zmax: the signed
// distance of a vertex, positive outside.
double distance(const double* v, int p, const double* bounds)
{
    // Even p is a lower bound and odd p an upper one. For p = 1 with xmax = 1, a vertex with x = 3
    // and w = 2 gives 3 - 2 = 1, so it is outside.
    const int axis = p / 2;
    return p % 2 ? v[axis] - bounds[p] * v[3] : bounds[p] * v[3] - v[axis];
}

// Keeps the part of `in` inside plane p in `out`.
void clipToPlane(const ClipPolygon& in, ClipPolygon& out, int p, const double* bounds)
{
    out.mCount = 0;
    if (in.mCount == 0)
        return;
    // Starting from the last vertex makes the closing edge the first one examined.
    const double* prev = in.mVertices[in.mCount - 1];
    double dPrev = distance(prev, p, bounds);
    for (int i = 0; i < in.mCount; ++i) {
        const double* cur = in.mVertices[i];
        const double dCur = distance(cur, p, bounds);
        const bool inside = dCur <= 0.0;
        // One of the two is inside and the other strictly outside, so the
        // denominator is never 0 and a lies in [0, 1).
        if (inside != (dPrev <= 0.0) && out.mCount < ClipPolygon::kMaxVertices) {
            // The fraction of the way from prev to cur at which the distance reaches 0: distances
            // 1 and -3 give 0.25. The cut goes out before cur, which keeps the vertices in order
            // round the polygon.
            const double a = dPrev / (dPrev - dCur);
            double* cut = out.mVertices[out.mCount++];
            for (int s = 0; s < ClipPolygon::kSlots; ++s)
                if (in.mMask & (1 << s))
                    cut[s] = prev[s] + a * (cur[s] - prev[s]);
        }
        if (inside && out.mCount < ClipPolygon::kMaxVertices)
            std::copy(cur, cur + ClipPolygon::kSlots, out.mVertices[out.mCount++]);
        prev = cur;
        dPrev = dCur;
    }
}

}  // namespace

int clipTriangle(ClipPolygon& polygon, const ClipBox& box)
{
    assert(polygon.mCount >= 0 && polygon.mCount <= ClipPolygon::kMaxVertices);
    const double bounds[kPlanes] = {box.xmin, box.xmax, box.ymin, box.ymax, box.zmin, box.zmax};
    int outside[kPlanes] = {};
    bool anyOutside = false;
    for (int p = 0; p < kPlanes; ++p) {
        for (int i = 0; i < polygon.mCount; ++i)
            outside[p] += distance(polygon.mVertices[i], p, bounds) > 0.0;
        anyOutside = anyOutside || outside[p] != 0;
    }
    if (!anyOutside)
        return 2;
    for (int p = 0; p < kPlanes; ++p)
        if (outside[p] == polygon.mCount) {
            polygon.mCount = 0;
            return 0;
        }

    ClipPolygon scratch;
    // The scratch polygon becomes the input of the second pass, which reads the mask from it.
    scratch.mMask = polygon.mMask;
    ClipPolygon* in = &polygon;
    ClipPolygon* out = &scratch;
    for (int p = 0; p < kPlanes; ++p) {
        // Cut points lie between existing vertices, so a plane with no original vertex outside
        // stays uncrossed by later cuts.
        if (outside[p] == 0)
            continue;
        clipToPlane(*in, *out, p, bounds);
        if (out->mCount == 0) {
            polygon.mCount = 0;
            return 0;
        }
        std::swap(in, out);
    }
    // After an odd number of passes the result sits in the scratch polygon and has to be copied
    // back.
    if (in != &polygon) {
        polygon.mCount = in->mCount;
        std::copy(&in->mVertices[0][0], &in->mVertices[0][0] + in->mCount * ClipPolygon::kSlots,
                  &polygon.mVertices[0][0]);
    }
    return 1;
}

}  // namespace vxGeom
