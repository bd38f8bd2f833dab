// vxGeom::meshReverseWinding, turning a mesh inside out.
//
// Input: a compact mesh. Output, in place: every triangle, strip triangle and
// fan triangle wound the other way, triangle normals negated, vertex normals
// negated on request; one topology-change notice.
//
// A strip of odd length reverses end to end; a strip of 4 becomes
// (p0, p2, p1, p3); any other even strip of w points becomes (p2, p1, p0)
// followed by p1 … p(w−1), so the strip arrays may grow. Fans keep their hub
// and list their rim backwards.
#pragma once

namespace vxGeom {

class CompactMesh;

void meshReverseWinding(CompactMesh& mesh, bool negateVertexNormals);

/// The points and runs that a strip of `length` points takes once its
/// winding is reversed.
void reversedStripSize(int length, int& points, int& runs);

/// Writes the reversed form of the strip `in` of `length` points to `out`
/// (each index plus `offset`) and its run lengths to `lengths`; returns the
/// number of runs written (1 or 2). `out` may not overlap `in`.
int writeReversedStrip(const int* in, int length, int offset, int* out, int* lengths);

}  // namespace vxGeom
