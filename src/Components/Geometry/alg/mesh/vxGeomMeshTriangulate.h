// vxGeom::meshTriangulate, triangles from the polygons of a mesh that has none.
//
// Input: a compact mesh with polygons and no triangles. Outputs: the mesh's
// triangle list set to the fans (p0, p(k+1), p(k+2)) of every polygon, in
// polygon order, and the remap from each triangle to its polygon number.
// A mesh that has triangles, or has no polygons, is left alone. No change
// notice is sent: the caller announces the change.
#pragma once

namespace vxGeom {

class CompactMesh;
class Remap;

void meshTriangulate(CompactMesh& mesh, Remap& remap);

/// The same; `remap` may be null.
void meshTriangulate(CompactMesh& mesh, Remap* remap);

}  // namespace vxGeom
