// vxGeom::meshNormalizeVertices, centring a mesh at the origin and scaling its
// largest extent to 1.
//
// Input: a compact mesh. Output, through meshTransform: every position p
// becomes (p − c) / s, with c the centre of its bounding box and s the largest
// extent; normals turn with it; one change notice. A mesh without vertices,
// or whose positions all coincide, is left alone.
#pragma once

namespace vxGeom {

class CompactMesh;

void meshNormalizeVertices(CompactMesh& mesh);

}  // namespace vxGeom
