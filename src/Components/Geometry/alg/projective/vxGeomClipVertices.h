// vxGeom::Clip::Vertex and projectVertices, points taken to clip coordinates
// and classified against the view volume −w ≤ x, y, z ≤ w.
//
// Outcode bits: 1 when x < −w, else 2 when x > w; 4 when y < −w, else 8 when
// y > w; 16 when z < −w, else 32 when z > w. Each set bit means the point is
// beyond that plane, so points sharing a bit lie beyond a common plane, and 0
// means inside. A point behind the eye (w < 0) is never inside.
#pragma once

#include "Components/Base/Linear/vxLinearProjMatrixFlt.h"
#include "Components/Base/Root/vxSTL/vxVector.h"

namespace vxGeom::Clip {

/// Clip coordinates and the outcode.
struct Vertex {
    float mX, mY, mZ, mW;
    int mOutcode;

    /// x, y, z, w by index.
    float operator[](int i) const { return (&mX)[i]; }
};

/// The outcode of clip coordinates.
inline int clipOutcode(float x, float y, float z, float w)
{
    int code = 0;
    if (x < -w)
        code |= 1;
    else if (x > w)
        code |= 2;
    if (y < -w)
        code |= 4;
    else if (y > w)
        code |= 8;
    if (z < -w)
        code |= 16;
    else if (z > w)
        code |= 32;
    return code;
}

/// One point (x, y, z floats) as projectVertices projects each; inline, as
/// it runs once per vertex of every mesh drawn.
inline Vertex projectVertex(const float* p, const vxLinear::ProjMatrixFlt& matrix)
{
    const float(*m)[4] = matrix.m;
    Vertex v;
    v.mX = m[0][0] * p[0] + m[1][0] * p[1] + m[2][0] * p[2] + m[3][0];
    v.mY = m[0][1] * p[0] + m[1][1] * p[1] + m[2][1] * p[2] + m[3][1];
    v.mZ = m[0][2] * p[0] + m[1][2] * p[1] + m[2][2] * p[2] + m[3][2];
    v.mW = m[0][3] * p[0] + m[1][3] * p[1] + m[2][3] * p[2] + m[3][3];
    v.mOutcode = clipOutcode(v.mX, v.mY, v.mZ, v.mW);
    return v;
}

/// Projects `count` points (x, y, z floats each) in single precision by the
/// row vector times `matrix`. Returns 0 when every point lies beyond one
/// common plane, 1 when none is inside but together they may still cross the
/// volume, 2 when one at least is inside. With `testOnly` it stops at the
/// first inside point and then leaves `out` empty; otherwise `out` holds all
/// points.
int projectVertices(const float* points, int count, const vxLinear::ProjMatrixFlt& matrix, vx::vector<Vertex>& out,
                    bool testOnly);

}  // namespace vxGeom::Clip
