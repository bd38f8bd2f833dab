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

/// Projects `count` points (x, y, z floats each) in single precision by the
/// row vector times `matrix`. Returns 0 when every point lies beyond one
/// common plane, 1 when none is inside but together they may still cross the
/// volume, 2 when one at least is inside. With `testOnly` it stops at the
/// first inside point and then leaves `out` empty; otherwise `out` holds all
/// points.
int projectVertices(const float* points, int count, const vxLinear::ProjMatrixFlt& matrix, vx::vector<Vertex>& out,
                    bool testOnly);

}  // namespace vxGeom::Clip
