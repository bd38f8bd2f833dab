// vxGeom::MeshTriStrip, turning a mesh's triangle list into triangle strips
// for drawing.
//
// Input: a compact mesh and its current vertex-to-triangles table (both only
// read, apart from the strips and fans written). Output: the mesh's strip
// sequence holds every triangle exactly once, with the mesh's winding, under
// the strip rule: triangle j of a run p is (p_j, p_j+1, p_j+2) for even j and
// (p_j+1, p_j, p_j+2) for odd j. The fans are emptied; one notice (type
// other, strips and fans modified) announces the change.
//
// Strips grow greedily from the lowest-numbered free triangle, forward across
// each of its three edges in turn; the longest candidate wins, ties going to
// the higher edge. A neighbour is joined only across an edge it holds in the
// opposite direction (consistent orientation). A strip holds at most `limit`
// indices (at least 3). With `join`, all strips become one, linked by
// degenerate triangles that keep each strip's first triangle at an even
// position.
//
// A builder serves one computation: triangles placed by a first call stay
// taken, so a second call writes empty strips.
#pragma once

#include <memory>

namespace vxGeom {

class CompactMesh;
class MeshAdjTris;
class MeshTriStripImpl;

class MeshTriStrip {
public:
    MeshTriStrip(CompactMesh& mesh, const MeshAdjTris& adjacency);
    ~MeshTriStrip();
    MeshTriStrip(const MeshTriStrip&) = delete;
    MeshTriStrip& operator=(const MeshTriStrip&) = delete;

    void computeStrips(int limit, bool join);

private:
    std::unique_ptr<MeshTriStripImpl> mImpl;
};

}  // namespace vxGeom
