// vxGeom::meshNormalize, float triples scaled to unit length on the worker pool.
//
// Input: n float triples. Output, in place: each triple of squared length
// above epsilon2Tol divided by its length; shorter ones become (0, 0, 1).
#pragma once

namespace vxGeom {

void meshNormalize(float* vectors, int n);

}  // namespace vxGeom
