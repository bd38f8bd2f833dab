// vxGeom::meshCompact, the vertex weld: merges the vertices of a compact mesh
// that stand for the same point.
//
// Input: a compact mesh; optionally a checker that decides whether two
// positions are the same point.
// Output: the mesh with its vertices renumbered in ascending key order (x,
// then y, then z, ...) and each welded group reduced to one vertex; `remap`
// holds one entry per old vertex (its new index) and the new vertex count.
//
// The key is the position, plus the normal when the mesh has normals that
// are not computed, plus the texture coordinate when it also has "uvs". Only
// vertices that sort next to each other can be welded (one run each, every
// vertex compared with the run's first), so a tolerant checker only helps
// where its tolerance keeps the sort order.
//
// Per-vertex arrays: positions, key normals and "uvs" are rewritten, the
// highest old index of a group supplying the values. The topology notice sent
// afterwards drops every other vertex array (computed normals, "sts",
// "colours", custom arrays) and the line strips. Triangles, strips, fans,
// lines and polygons are renumbered; a triangle whose corners were welded
// together stays as a degenerate triangle.
//
// When nothing is welded the remap is the identity and no notice is sent; a
// mesh without vertices gets an empty remap.
#pragma once

#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Geometry/defn/mesh/vxGeomRemap.h"

namespace vxUtil {
class Progress;
}

namespace vxGeom {

/// Decides whether two vertices are the same point from their positions
/// (three floats each).
class IMeshVertexEqualityChecker {
public:
    virtual ~IMeshVertexEqualityChecker();
    virtual bool isSameVertex(const float* a, const float* b) = 0;
};

/// Welds positions that compare equal as floats (0 equals -0, NaN equals nothing).
void meshCompact(CompactMesh& mesh, vxUtil::Progress& progress, Remap& remap);
/// Welds with `checker`; key normals and texture coordinates must still be
/// exactly equal.
void meshCompact(CompactMesh& mesh, vxUtil::Progress& progress, Remap& remap, IMeshVertexEqualityChecker& checker);

}  // namespace vxGeom
