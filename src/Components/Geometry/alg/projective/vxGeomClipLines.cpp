#include "Components/Geometry/alg/projective/vxGeomClipLines.h"

namespace vxGeom::Clip {

namespace {

// How many axes the outcode names a plane of.
int axesViolated(int code)
{
    return ((code & 3) != 0) + ((code & 12) != 0) + ((code & 48) != 0);
}

// Whether the segment from r, which lies beyond a plane of `axis`, to o
// crosses that plane's face of the volume.
bool crossesFace(const Vertex& r, const Vertex& o, int axis)
{
    const float s = (r.mOutcode & (1 << 2 * axis)) ? -1.0f : 1.0f;
    // o beyond the same plane though without its bit: o is behind the eye and
    // its outcode names the axis's other plane. The line then crosses the
    // plane outside the segment.
    if (s * o[axis] - o.mW > 0.0f)
        return false;
    const float den = (r[axis] - o[axis]) - s * (r.mW - o.mW);
    if (den == 0.0f)
        return false;
    const float t = (r[axis] - s * r.mW) / den;
    const float w = (1.0f - t) * r.mW + t * o.mW;
    for (int g = 0; g < 3; ++g) {
        if (g == axis)
            continue;
        const float c = (1.0f - t) * r[g] + t * o[g];
        if (!(-1.000001f * w < c && c < 1.000001f * w))
            return false;
    }
    return true;
}

}  // namespace

void LineAlgorithm::setLineFunc(LineFunc func, void* userData)
{
    mFunc = func;
    mUserData = userData;
    mSegment = -1;
}

bool LineAlgorithm::evaluateStrip(const float* points, int count, const vxLinear::ProjMatrixFlt& matrix)
{
    const bool testOnly = mFunc == nullptr;
    const int result = projectVertices(points, count, matrix, mVertices, testOnly);
    if (result == 0)
        return false;
    if (testOnly && result == 2)
        return true;
    if (count < 2)
        return false;
    bool met = false;
    for (int i = 1; i < count; ++i) {
        if (testOnly) {
            if (evaluateSegment(mVertices[i - 1], mVertices[i]))
                return true;
        } else {
            mSegment = i - 1;
            met = evaluateSegment(mVertices[i - 1], mVertices[i]) || met;
        }
    }
    return met;
}

bool LineAlgorithm::evaluateSegment(const Vertex& e1, const Vertex& e2)
{
    bool meets;
    if (e1.mOutcode & e2.mOutcode) {
        meets = false;
    } else if (e1.mOutcode == 0 || e2.mOutcode == 0) {
        meets = true;
    } else {
        // The segment enters the convex volume through a face whose plane its
        // outer end lies beyond, so the faces of one end's planes decide; the
        // end beyond fewest planes has fewest faces to test.
        const int c1 = axesViolated(e1.mOutcode), c2 = axesViolated(e2.mOutcode);
        const bool firstIsReference = c1 == 1 || (c2 != 1 && (c1 == 2 || c2 != 2));
        const Vertex& r = firstIsReference ? e1 : e2;
        const Vertex& o = firstIsReference ? e2 : e1;
        meets = false;
        for (int axis = 0; axis < 3 && !meets; ++axis)
            if (r.mOutcode & (3 << 2 * axis))
                meets = crossesFace(r, o, axis);
    }
    if (meets && mFunc)
        mFunc(mUserData, vxLinear::HPoint(e1.mX, e1.mY, e1.mZ, e1.mW), vxLinear::HPoint(e2.mX, e2.mY, e2.mZ, e2.mW));
    return meets;
}

}  // namespace vxGeom::Clip
