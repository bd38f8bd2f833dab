// vxGeom::CutRegion, the split of a half-edge mesh region with several
// boundary loops (a tube, a patch with holes) into pieces along paths that
// climb a harmonic field from one loop to another.
//
// Input: a half-edge mesh, read only. Its boundary loops are found in the
// order of its half-edge list. Output of cutIt: the pieces, one face set per
// group of faces that stay connected when no cut edge is crossed, ordered by
// the mesh position of their first face.
//
// The cuts first chain the loops, from loop 0 to the nearest loop not yet
// reached (smallest vertex-to-vertex distance), and so on, then close the
// chain from the last loop back to loop 0, starting halfway round the last
// loop from where the chain arrived. Finishing cuts then give every loop at
// least two. Each cut solves the Laplace equation (cotangent weights, the
// inverse-diagonal preconditioned solver, at most 1001 steps) with the
// source loop at 0 and the target loops at 1, and walks from the source
// along the steepest rising edge, never through a vertex of an earlier cut,
// until it reaches the value 1. A region with fewer than two loops is
// returned whole, one piece per connected part.
//
// Finishing is bounded: it gives up, with no pieces, after as many cut
// attempts as the loops have vertices plus four per loop, and says so on
// the geometry debug channel. A walk that ends on a vertex of no loop counts
// as failed when finishing asked for any loop.
#pragma once

#include "Components/Base/Root/vxSTL/vxUnorderedMap.h"
#include "Components/Base/Root/vxSTL/vxUnorderedSet.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Geometry/alg/mesh/vxGeomTopoMeshAdjacentVertices.h"
#include "Components/Geometry/defn/mesh/topoMeshImpl/vxGeomTopoMeshData.h"

namespace vxUtil {
class BitField;
}

namespace vxGeom {

class TopoMesh;

/// One end of a cut on a loop: its position in this loop's vertex list, the
/// position of the other end in the other loop's list, and the other loop.
/// A cut is recorded on both of its loops.
struct Cut {
    int mOwnIndex;
    int mOtherIndex;
    int mOtherLoop;
};

/// A boundary loop: the origins of its twinless half-edges in walking order,
/// and the cuts that end on it.
struct RegionBoundary {
    vx::vector<TopoMeshVertex> mVertices;
    vx::vector<Cut> mCuts;
};

/// Constructed, cut once, destroyed.
class CutRegion {
public:
    /// Finds the boundary loops; the mesh must outlive the object.
    explicit CutRegion(const TopoMesh& mesh);
    virtual ~CutRegion();
    CutRegion(const CutRegion&) = delete;
    CutRegion& operator=(const CutRegion&) = delete;

    /// 1 with the pieces; 0, with none, when the finishing cuts fail.
    int cutIt(vx::vector<TopoMeshFaceSet>& pieces);

    const vx::vector<RegionBoundary>& getBoundaries() const { return mBoundaries; }
    /// The field's value at v, as the last solve left it.
    double getField(TopoMeshVertex v) const;

    // The steps of cutIt.

    /// Numbers the vertices, finds the free ones, fixes loop 0 at 0 and the
    /// others at 1.
    void preprocess();
    /// Fixes the source loop at 0, the target loops at 1, other loops at 0
    /// (earlier cut vertices on source and targets at -0.1), then solves.
    void setupScalarField(int source, const vxUtil::BitField& targets);
    void doCG();
    /// The source loop's vertex with the steepest rise to a neighbour, or
    /// none; vertices of earlier cuts are passed over.
    void findStartVertexOnBoundary(int loop, int& index, TopoMeshVertex& vertex);
    /// Walks uphill from start; 1 with end set, 0 when stuck below 1 off a
    /// loop or at the start. The third argument is not written.
    int buildGradientLine(TopoMeshVertex start, TopoMeshVertex& end, TopoMeshEdge& unused);
    /// Walks from the source (at startIndex, or the steepest vertex when it
    /// is out of range) and reports the loop and position reached: the loop
    /// count and -1 when the walk ended on no other loop.
    int doGradientWalk(int source, int& hitLoop, int& startIndex, int& hitIndex);
    int buildCutSpecificTarget(int source, int target, int startIndex);
    int buildCutUnvisitedTarget(int b, int& next, vxUtil::BitField& visited);
    int buildCutAnyTarget(int source, int& hit, bool excludeConnected);
    int finishOff(int t);
    void enumerateSubRegions(vx::vector<TopoMeshFaceSet>& pieces);

private:
    using VertexSet = vx::unordered_set<TopoMeshVertex, TopoMeshHandleHash>;
    using EdgeSet = vx::unordered_set<TopoMeshEdge, TopoMeshHandleHash>;

    int numberOf(TopoMeshVertex v) const;
    double& fieldOf(TopoMeshVertex v) { return mField[numberOf(v)]; }
    bool reaches(int loop, int other) const;

    vx::vector<RegionBoundary> mBoundaries;
    const TopoMesh& mMesh;
    vx::vector<TopoMeshVertex> mFreeVertices;
    vx::unordered_map<TopoMeshVertex, int, TopoMeshHandleHash> mVertexNumbers;
    vx::vector<double> mField;
    VertexSet mBoundaryVertices;
    VertexSet mCutVertices;
    EdgeSet mCutEdges;
    vx::vector<int> mFreeNumbers;
    vx::vector<int> mUnknownIndex;
};

}  // namespace vxGeom
