// vxGeom::meshTwin, pairing the half-edges that have no twin yet.
//
// Input: a half-edge mesh whose faces were made without (all) twin links.
// Output, in place: every twinless half-edge paired with another twinless
// half-edge on the same two vertices, whichever its direction (so faces of
// opposite orientation meet too); an odd one out on an edge keeps no twin,
// like a border half-edge. One notice when any pair was made.
#pragma once

namespace vxGeom {

class TopoMesh;

void meshTwin(TopoMesh& mesh);

}  // namespace vxGeom
