// vxGeom::meshRemapStripsAndFans, renumbering a mesh's vertices in the order
// its triangle strips and fans use them.
//
// Input: a compact mesh with strips and fans, and a window (0 or more; a
// negative one counts as 0). Every strip point, strip after strip, then every
// fan point takes a new vertex, except that an old vertex among the last
// `window` new vertices' originals is shared with the newest copy of it. So
// with window 0 vertex k is the vertex of the k-th point, and a vertex that
// fell out of the window is duplicated. Vertices no run uses are dropped.
//
// Output, in place: the runs hold the new indices; the triangle list is
// rebuilt from them (strips first, then fans; strip triangle j of run p is
// (p_j, p_j+1, p_j+2) for even j, (p_j+1, p_j, p_j+2) for odd j, fan triangle
// j is (p_0, p_j+1, p_j+2)); positions, normals and uvs are gathered to the
// new vertices. Lines and polygons, whose numbers would be stale, are
// dropped; so are other per-vertex arrays, triangle normals and line strips,
// by the topology notice that announces the change.
#pragma once

namespace vxGeom {

class CompactMesh;

void meshRemapStripsAndFans(CompactMesh& mesh, int window);

}  // namespace vxGeom
