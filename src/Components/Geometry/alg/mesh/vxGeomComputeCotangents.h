// vxGeom::computeCotangents, the cotangents of every triangle's three angles:
// the weights of the cotangent Laplacian.
//
// Input: a mesh's triangles and one position per vertex (not necessarily the
// mesh's own). Output: one Cotangents per triangle, the cotangent of the angle
// at each corner. Computed in double; nothing is clamped, so a triangle of
// zero area gives non-finite values. Runs on the worker pool.
#pragma once

#include "Components/Geometry/defn/mesh/vxGeomArray.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"

namespace vxGeom {

/// The cotangents at corners 0, 1 and 2 of one triangle.
struct Cotangents {
    double mCot[3];
};

void computeCotangents(const CompactMesh& mesh, const MeshVertex* positions, Array<Cotangents>& out);

}  // namespace vxGeom
