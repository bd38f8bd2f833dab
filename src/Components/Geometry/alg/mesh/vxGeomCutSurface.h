// vxGeom::cutSurface, the cut that opens a closed or handled triangle mesh
// into a topological disc.
//
// Input: a consistently wound, edge-manifold compact mesh (the neighbour
// across an edge a to b holds b to a). Output, in place: the part connected
// to vertex 0 cut open along every edge that a breadth-first spanning tree of
// its triangles, grown from the triangles around vertex 0, does not cross
// (the edges between the triangles around vertex 0 excepted), and along its
// border. A vertex on the cut keeps the first wedge of its fan that the cut
// separates and gets an appended copy for each further wedge, whose
// triangles are renumbered to it. Copies take the position only: the notice
// drops the other vertex arrays, which they would leave unset. No triangle is added or removed and no position moves.
// One topology notice, also when nothing was split.
//
// Copies are made in ascending order of the vertex split, wedge by wedge in
// fan order. A border vertex's fan is split at every cut interior edge, so
// that a border vertex with k cut edges lies on k + 1 wedges.
//
// Other parts of the mesh keep their vertices. Non-manifold or inconsistently
// wound input, where the walk along the cut reaches a vertex that no cut edge
// leaves, ends the walk there instead of looping, and says so on the
// geometry debug channel; the caller checks the genus of the result.
#pragma once

#include "Components/Base/Root/vxSTL/vxList.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshTypes.h"

namespace vxGeom {

class CompactMesh;
class MeshAdjTris;

/// One side of an edge: the triangle across it (-1 on a border), the
/// triangle it was seen from, and the edge a to b in the from triangle's
/// winding (kept twice, as the walk's vertices and as the original ones).
struct itineraryItem {
    int mTriangle;
    int mFrom;
    int mA, mB;
    int mOrigA, mOrigB;

    /// The same edge seen from the other side.
    itineraryItem twin() const { return {mFrom, mTriangle, mB, mA, mOrigB, mOrigA}; }
    bool isTwinOf(const itineraryItem& o) const
    {
        return mTriangle == o.mFrom && mFrom == o.mTriangle && mA == o.mB && mB == o.mA;
    }
};

/// An itinerary item and where it stands in the itinerary.
struct matchItem {
    itineraryItem mItem;
    vx::list<itineraryItem>::iterator mPosition;
};

class cutSurface {
public:
    void makeDisk(CompactMesh& mesh);

    // The steps of makeDisk, in order.

    /// Grows the spanning tree and appends every cut edge (both sides, each
    /// followed by its twin) and every border edge (once) to `itinerary`.
    void findUnresolvedBoundary(vx::list<itineraryItem>& itinerary, const MeshTriangle* triangles, int numTriangles,
                                const MeshAdjTris& table) const;
    /// Moves the items into `sequence` as one walk along the cut, turning as
    /// sharply as the winding allows at branching vertices. False when the
    /// walk got stuck with items left (non-manifold input).
    bool sequenceEdges(vx::list<itineraryItem>& itinerary, vx::list<itineraryItem>& sequence,
                       const MeshTriangle* triangles, const MeshAdjTris& table) const;
    /// Duplicates the vertices of the sequence per wedge.
    void processCut(const vx::list<itineraryItem>& sequence, const MeshTriangle* triangles, const MeshAdjTris& table,
                    CompactMesh& mesh) const;

    /// Queues the unvisited neighbours of triangle t (items to `queue`) and
    /// appends its border edges to `borders`.
    void checkNeighborhood(int t, const MeshTriangle* triangles, const MeshAdjTris& table,
                           const vx::vector<unsigned char>& visited, vx::list<itineraryItem>& queue,
                           vx::list<itineraryItem>& borders) const;
    /// Orders v's triangles so that each lies across the edge from v to the
    /// previous one's corner before v; an open fan runs from the triangle
    /// whose edge from v is on the border to the one whose edge into v is.
    void sortFanTriangles(int v, vx::vector<int>& fan, const MeshTriangle* triangles) const;
    /// The wedges of v's fan between the cut edges that leave v in `cutEdges`
    /// (directed edges a to b, keyed a × vertexCount + b).
    void sortEdgePartitions(int v, const vx::vector<long long>& cutEdges, int numVertices,
                            const MeshTriangle* triangles, const MeshAdjTris& table,
                            vx::vector<vx::vector<int>>& partitions) const;
};

}  // namespace vxGeom
