// vxGeom::meshArea, the surface area of a mesh in one of its channels.
//
// Input: a placed mesh (a single-precision affine transform and a mesh) or a
// mesh, and the channel. Output: the area as a float.
//
// Positions: the edge vectors of each triangle are transformed as vectors, so
// the translation plays no part. Texture coordinates: the 2D area of each
// triangle, the placement playing no part. Zero for a placement without a
// mesh, a missing array or any other channel. Runs on the worker pool; the
// per-worker sums are double and added in worker order.
#pragma once

#include "Components/Geometry/alg/mesh/vxGeomMeshPlacement.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"

namespace vxGeom {

/// The vertex array whose area is measured.
enum MeshChannel : int {
    MeshChannelVertices = 0,  ///< "vertices"
    MeshChannelUVs = 2,       ///< "uvs"
    MeshChannelSTs = 3,       ///< "sts"
};

float meshArea(const MeshPlacement& placement, MeshChannel channel);
/// The same with the identity transform.
float meshArea(const CompactMesh& mesh, MeshChannel channel);

}  // namespace vxGeom
