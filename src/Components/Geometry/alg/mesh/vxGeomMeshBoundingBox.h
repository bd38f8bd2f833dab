// vxGeom::meshBoundingBox, the box of a mesh's vertex positions.
//
// Input: a point mesh. Output: the smallest box holding every position; the
// canonical invalid box (minimum +FLT_MAX, maximum -FLT_MAX) without
// vertices. Runs on the worker pool, one box per worker, joined in worker
// order; prints one timing line on the geometry debug channel.
#pragma once

#include "Components/Geometry/defn/mesh/vxGeomPointMesh.h"
#include "Components/Geometry/defn/spatial/vxGeomBoundingBox.h"

namespace vxGeom {

void meshBoundingBox(const PointMesh& mesh, BoundingBox& box);

}  // namespace vxGeom
