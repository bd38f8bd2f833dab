// vxGeom::intersects, whether a segment meets an axis-aligned box.
//
// Inputs: the box and the segment's end points a and b (float triples).
// True when the segment meets the box, its boundary included. Both ends
// beyond the same face on some axis reject; otherwise the separating-axis
// test with the cross products of the segment's direction and the three axes
// decides. Everything is in single precision and measured from a, so a
// segment lying in a face, along an edge or ending at a corner of the box is
// found whatever the box's bounds.
#pragma once

#include "Components/Geometry/defn/spatial/vxGeomBoundingBox.h"

namespace vxGeom {

bool intersects(const BoundingBox& box, const float* a, const float* b);

}  // namespace vxGeom
