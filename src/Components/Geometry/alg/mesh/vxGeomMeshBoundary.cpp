/*
 * Finds boundary loops by following directed edges that have no opposite edge. The two
 * triangle-mesh functions share walkLoops, which owns the visited flags and the loop storage, and
 * differ only in the step they hand it: given a vertex, a step searches that vertex's triangles
 * for the next boundary vertex. The half-edge overload has its own walk, as a missing twin already
 * marks a boundary edge there.
 */
#include "Components/Geometry/alg/mesh/vxGeomMeshBoundary.h"

#include <unordered_set>
#include <vector>

namespace vxGeom {

namespace {

// The corner after the first corner of `tri` that is v.
int cornerAfter(const MeshTriangle& tri, int v)
{
    // For the triangle (4, 7, 9) this gives 7 after 4, 9 after 7 and 4 after 9. A v that is no
    // corner would also give tri[0], so callers pass only triangles from v's own set.
    return tri[0] == v ? tri[1] : tri[1] == v ? tri[2] : tri[0];
}

// The first entry of a neighbour run is its length. A closed fan of 6 triangles has 6 neighbours,
// an open fan of 3 has 4. A vertex without triangles compares 0 with 0 and counts as interior.
bool isInterior(int v, const MeshAdjTris& adjTris, const MeshAdjVertices& adjVertices)
{
    return adjVertices.neighbours(v)[0] == adjTris.mSets.setSize(v);
}

// Walks the loops: for each start vertex in order that is not yet visited,
// follows `step(current, next)` until it fails or reaches a visited vertex.
template <class Step>
void walkLoops(int numVertices, int numStarts, const int* starts, Step step, MeshBoundaries& out)
{
    std::vector<bool> visited(numVertices, false);
    vx::vector<vx::vector<int>> loops;
    for (int i = 0; i < numStarts; ++i) {
        // Without a start list every vertex index is a start, in ascending order.
        const int s = starts ? starts[i] : i;
        if (visited[s])
            continue;
        visited[s] = true;
        vx::vector<int> loop;
        int current = s;
        int next;
        while (step(current, next)) {
            // A vertex is stored only once a step out of it has succeeded. For edges 0 to 1 to 2
            // to 0 the loop becomes 0, 1, 2 and ends on seeing 0 visited; a start with no boundary
            // edge leaves the loop empty.
            loop.push_back(current);
            current = next;
            if (visited[current])
                break;
            visited[current] = true;
        }
        if (!loop.empty())
            loops.push_back(loop);
    }
    MeshSequence sequence(loops);
    out.mLoops.mPoints.swap(sequence.mPoints);
    out.mLoops.mLengths.swap(sequence.mLengths);
    out.mLoops.clearCaches();
}

}  // namespace

bool Boundary::hasEdge(const CompactMesh& mesh, const MeshAdjTris& adjTris, int v, int w)
{
    const MeshTriangle* tris = mesh.getTriangles();
    const ArrayOfSets& sets = adjTris.mSets;
    // Searching v's triangles is enough, since a triangle with an edge leaving v has v as a
    // corner.
    for (int i = sets.setBegin(v); i < sets.setEnd(v); ++i) {
        if (cornerAfter(tris[sets.mItems[i]], v) == w)
            return true;
    }
    return false;
}

bool Boundary::walkBoundary(int v, int& next, const CompactMesh& mesh, const MeshAdjTris& adjTris,
                            const MeshAdjVertices& adjVertices)
{
    const MeshTriangle* tris = mesh.getTriangles();
    const ArrayOfSets& sets = adjTris.mSets;
    for (int i = sets.setBegin(v); i < sets.setEnd(v); ++i) {
        const int n = cornerAfter(tris[sets.mItems[i]], v);
        // The comparison of two counts comes first and spares most interior edges the search in
        // hasEdge. When nothing qualifies, `next` is left unwritten.
        if (!isInterior(n, adjTris, adjVertices) && !hasEdge(mesh, adjTris, n, v)) {
            next = n;
            return true;
        }
    }
    return false;
}

void meshComputeBoundary(const CompactMesh& mesh, const MeshAdjTris& adjTris, const MeshAdjVertices& adjVertices,
                         MeshBoundaries& out)
{
    const int numVertices = mesh.getNumVertices();
    walkLoops(
        numVertices, numVertices, nullptr,
        [&](int current, int& next) { return Boundary::walkBoundary(current, next, mesh, adjTris, adjVertices); }, out);
}

void meshComputeSubsetBoundary(const CompactMesh& mesh, const MeshSubset& subset, int k, const MeshAdjTris& adjTris,
                               const MeshAdjVertices& adjVertices, const ArrayOfSets& vertexSubsets,
                               const Remap& triangleSubsets, MeshBoundaries& out)
{
    const MeshTriangle* tris = mesh.getTriangles();
    const ArrayOfSets& sets = adjTris.mSets;
    // True when a triangle of subset k has the directed edge v to w.
    auto subsetHasEdge = [&](int v, int w) {
        // The set holds the whole mesh's triangles around v, so those of other subsets have to be
        // filtered out.
        for (int i = sets.setBegin(v); i < sets.setEnd(v); ++i) {
            const int t = sets.mItems[i];
            if (triangleSubsets.mMap[t] == k && cornerAfter(tris[t], v) == w)
                return true;
        }
        return false;
    };
    auto step = [&](int c, int& next) {
        for (int i = sets.setBegin(c); i < sets.setEnd(c); ++i) {
            const int t = sets.mItems[i];
            if (triangleSubsets.mMap[t] != k)
                continue;
            const int n = cornerAfter(tris[t], c);
            // An interior vertex of a single subset has no subset boundary through it.
            if (vertexSubsets.setSize(n) <= 1 && isInterior(n, adjTris, adjVertices))
                continue;
            // An edge shared with another subset is a boundary here. With (0, 1, 2) in subset k
            // and (2, 1, 3) in another, the reverse of 1 to 2 exists only outside k, so the step
            // goes to 2.
            if (!subsetHasEdge(n, c)) {
                next = n;
                return true;
            }
        }
        return false;
    };
    // The flags cover the whole mesh because the subset's list holds whole-mesh vertex numbers.
    walkLoops(mesh.getNumVertices(), subset.mNumVertices, subset.mVertices, step, out);
}

void meshComputeBoundary(const TopoMesh& mesh, vx::vector<vx::vector<TopoMeshEdge>>& loops)
{
    loops.clear();
    std::unordered_set<TopoMeshEdge> visited;
    for (TopoMeshEdge e = mesh.firstEdge(); e; e = e->mMeshNext) {
        if (visited.count(e))
            continue;
        // Marking both halves of an inner edge lets the outer loop skip the twin when it comes up.
        if (e->mTwin) {
            visited.insert(e);
            visited.insert(e->mTwin);
            continue;
        }
        vx::vector<TopoMeshEdge> loop;
        TopoMeshEdge current = e;
        // Stopping at any visited half-edge, not only the first, keeps a
        // non-manifold walk from circling forever.
        while (current && !visited.count(current)) {
            visited.insert(current);
            loop.push_back(current);
            TopoMeshEdge in, out;
            // The outgoing boundary edge at the destination continues the loop; a null one ends
            // the walk.
            TopoMeshBoundaryIterator::getPrevNextEdges(current->destination(), in, out);
            current = out;
        }
        loops.push_back(loop);
    }
}

}  // namespace vxGeom
