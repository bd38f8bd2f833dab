// vxGeom::meshWriteObj, a compact mesh as Wavefront OBJ text.
//
// Input: a mesh with V vertices ("vertices", and optionally "normals" and
// "uvs", one per vertex) and T triangles. Output: the file at `file`, created
// or truncated, holding V "v x y z" lines, then V "vn" lines when the mesh has
// normals, then V "vt u v" lines when it has texture coordinates, then T "f"
// lines whose indices count from 1 and index position, texture coordinate and
// normal alike ("a/a/a", "a//a", "a/a" or bare "a"). Coordinates are written
// with six significant digits in the "C" form ("%g"), whatever the process
// locale. No comments, groups, materials or smoothing lines; lines, strips,
// fans, polygons and other vertex arrays are not written.
//
// Returns false when the file cannot be opened or a write or the close fails
// (a full device); a failed write may leave a short file behind.
#pragma once

#include "Components/Base/OS/vxOSFilename.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"

namespace vxGeom {

bool meshWriteObj(const CompactMesh& mesh, const vxOS::Filename& file);

}  // namespace vxGeom
