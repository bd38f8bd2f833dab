// vxGeom::MeshCoordBase and vxGeom::MeshCoord, a point on a mesh triangle by
// barycentric weights.
#pragma once

#include "Components/Base/Linear/vxLinearPoint.h"

namespace vxGeom {

/// The weights of a triangle's three corners; all 0 means no point.
struct MeshCoordBase {
    double mW[3] = {0.0, 0.0, 0.0};

    bool valid() const { return mW[0] != 0.0 || mW[1] != 0.0 || mW[2] != 0.0; }
};

/// The weights and the triangle they apply to.
struct MeshCoord : MeshCoordBase {
    int mTriangle = -1;

    /// w0 P(t.0) + w1 P(t.1) + w2 P(t.2) in double precision, given the mesh's
    /// positions (three floats a vertex) and triangles (three indices each);
    /// the origin for a missing hit.
    vxLinear::Point evaluate(const float* positions, const int* triangles) const;
};

}  // namespace vxGeom
