/*
 * Picks edges to flip by comparing angle cosines, then rewrites both triangles and the three
 * adjacency tables together. The first pass visits every triangle; later ones visit only the
 * triangles marked by the previous pass's flips and their edge neighbours. The marks vector
 * carries this work from pass to pass. Flips take effect at once, so triangles visited later in a
 * pass already see them.
 */
#include "Components/Geometry/alg/mesh/vxGeomSwapEdge.h"

#include "Components/Base/Linear/vxLinearPoint.h"
#include "Components/Geometry/defn/entity/vxGeomDebugChannel.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshAdjTrisDynamic.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshAdjVerticesDynamic.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshModification.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshTriAdjTrisDynamic.h"

#include <vector>

namespace vxGeom {

namespace {

// Index modulo 3 by lookup, so that i + 1 and i + 2 wrap round a triangle: mod[2 + 2] is 1.
const int mod[8] = {0, 1, 2, 0, 1, 2, 0, 1};

using Marks = std::vector<bool>;

vxLinear::Point swapPosition(const CompactMesh& mesh, int v)
{
    const MeshVertex& p = mesh.getVertices()[v];
    return vxLinear::Point(p.mX, p.mY, p.mZ);
}

vxLinear::Vector unit(const vxLinear::Vector& v)
{
    vxLinear::Vector u = v;
    u.normalize();
    return u;
}

/// The neighbour of t across the first edge that should be flipped, or -1.
int checkOpposingAngleSum(const CompactMesh& mesh, const MeshTriAdjTrisDynamic& triAdjTris, int t)
{
    const MeshTriangle& tri = mesh.getTriangles()[t];
    const vxLinear::Point P[3] = {swapPosition(mesh, tri[0]), swapPosition(mesh, tri[1]), swapPosition(mesh, tri[2])};
    // E[i] runs from corner i to the next one, so the angle at corner k lies between E[k] and
    // -E[j].
    const vxLinear::Vector E[3] = {unit(P[1] - P[0]), unit(P[2] - P[1]), unit(P[0] - P[2])};
    for (int i = 0; i < 3; ++i) {
        const int j = mod[i + 1];
        const int k = mod[i + 2];
        const int n = triAdjTris.neighbour(t, i);
        if (n < 0)
            continue;
        const int facing = triAdjTris.find(n, t);
        if (facing < 0)
            continue;
        const vxLinear::Point Q = swapPosition(mesh, mesh.getTriangles()[n][mod[facing + 2]]);
        const vxLinear::Vector a = unit(P[i] - Q);
        const vxLinear::Vector b = unit(P[j] - Q);
        // Sum of the cosines of the two angles facing the edge, negative when they add up to more
        // than 180 degrees. Two angles of 100 degrees give about -0.35 and flip; two of 60 give 1
        // and go on to the second test.
        const double s1 = vxLinear::dot(-E[j], E[k]) + vxLinear::dot(a, b);
        if (s1 < -vxLinear::epsilonTolFlt)
            return n;
        // The same sum for the edge a flip would create, from the angles at P[i] and P[j]. A flip
        // exchanges s1 and s2, so a pair flipped by this test does not flip straight back.
        const double s2 = vxLinear::dot(-E[k], -a) + vxLinear::dot(E[j], -b);
        if (s2 > s1)
            return n;
    }
    return -1;
}

/// Records `outer` as t's neighbour across edge e, or clears the edge.
void link(CompactMesh& mesh, MeshTriAdjTrisDynamic& triAdjTris, int t, int e, int outer)
{
    if (outer >= 0)
        triAdjTris.setNeighbourMutual(mesh, t, outer, e);
    else
        triAdjTris.clearNeighbour(t, e);
}

struct Tables {
    MeshAdjTrisDynamic& adjTris;
    MeshAdjVerticesDynamic& adjVertices;
    MeshTriAdjTrisDynamic& triAdjTris;
};

// Tries just the first edge the angle test picks; if swapEdge refuses it, t's other edges are not
// tried in this call.
bool trySwap(CompactMesh& mesh, Tables& tables, int t, Marks& marks)
{
    const int n = checkOpposingAngleSum(mesh, tables.triAdjTris, t);
    if (n < 0 || !swapEdge(mesh, tables.adjTris, tables.adjVertices, tables.triAdjTris, t, n))
        return false;
    marks[t] = true;
    marks[n] = true;
    return true;
}

int doSwapOnce(CompactMesh& mesh, Tables& tables, Marks& marks)
{
    marks.assign(mesh.getNumTriangles(), false);
    int swaps = 0;
    for (int t = 0; t < mesh.getNumTriangles(); ++t)
        swaps += trySwap(mesh, tables, t, marks);
    debugChannel().print("doSwapOnce       : numSwaps = %d\n", swaps);
    return swaps;
}

int doSwapIncremental(CompactMesh& mesh, Tables& tables, Marks& marks)
{
    const int numTriangles = mesh.getNumTriangles();
    std::vector<bool> candidates(numTriangles, false);
    for (int t = 0; t < numTriangles; ++t) {
        if (!marks[t])
            continue;
        candidates[t] = true;
        for (int e = 0; e < 3; ++e) {
            const int n = tables.triAdjTris.neighbour(t, e);
            if (n >= 0)
                candidates[n] = true;
        }
    }
    // The candidates are fixed by now, so the marks can be cleared to collect this pass's flips
    // for the next.
    marks.assign(numTriangles, false);
    int swaps = 0;
    for (int t = 0; t < numTriangles; ++t)
        if (candidates[t])
            swaps += trySwap(mesh, tables, t, marks);
    debugChannel().print("doSwapIncremental: numSwaps = %d\n", swaps);
    return swaps;
}

}  // namespace

bool swapEdge(CompactMesh& mesh, MeshAdjTrisDynamic& adjTris, MeshAdjVerticesDynamic& adjVertices,
              MeshTriAdjTrisDynamic& triAdjTris, int a, int b)
{
    const int c = triAdjTris.find(a, b);
    const int d = triAdjTris.find(b, a);
    if (c < 0 || d < 0 || a == b)
        return false;
    MeshTriangle* triangles = mesh.getTriangles();
    const int p = triangles[a][c];
    const int q = triangles[a][mod[c + 1]];
    const int aOpp = triangles[a][mod[c + 2]];
    const int bOpp = triangles[b][mod[d + 2]];
    // The outer neighbours are read before the links below overwrite them.
    const int nA2 = triAdjTris.neighbour(a, mod[c + 2]);
    const int nA1 = triAdjTris.neighbour(a, mod[c + 1]);
    const int nB2 = triAdjTris.neighbour(b, mod[d + 2]);
    const int nB1 = triAdjTris.neighbour(b, mod[d + 1]);
    // An outer triangle bordering both a and b at p would have the same corners as the new a; one
    // bordering both at q, those of the new b.
    if ((nA2 >= 0 && nA2 == nB1) || (nB2 >= 0 && nB2 == nA1) || adjVertices.find(aOpp, bOpp))
        return false;

    // With a = (0, 1, 2) and b = (1, 0, 3), p is 0, q is 1, aOpp is 2 and bOpp is 3, which gives a
    // = (2, 0, 3) and b = (3, 1, 2).
    triangles[a] = MeshTriangle{{aOpp, p, bOpp}};
    triangles[b] = MeshTriangle{{bOpp, q, aOpp}};

    triAdjTris.setNeighbourMutual(mesh, a, b, 2);
    link(mesh, triAdjTris, a, 0, nA2);
    link(mesh, triAdjTris, a, 1, nB1);
    link(mesh, triAdjTris, b, 0, nB2);
    link(mesh, triAdjTris, b, 1, nA1);

    adjVertices.swapAdjacency(p, q, aOpp, bOpp);
    // After the flip p is no longer a corner of b, nor q of a, while aOpp gains b and bOpp gains
    // a.
    adjTris.transfer(p, b, aOpp);
    adjTris.transfer(q, a, bOpp);
    return true;
}

int swapUntilDone(CompactMesh& mesh, MeshAdjTrisDynamic& adjTris, MeshAdjVerticesDynamic& adjVertices,
                  MeshTriAdjTrisDynamic& triAdjTris)
{
    MeshModification notice(&mesh, MeshModification::TopologyModified);
    Tables tables{adjTris, adjVertices, triAdjTris};
    Marks marks;
    int passes = 0;
    if (doSwapOnce(mesh, tables, marks) > 0 && mesh.getNumTriangles() > 0) {
        const int limit = 3 * mesh.getNumTriangles();
        while (passes < limit) {
            // The last pass counts too, even when it swaps nothing; a result of 0 means the first
            // full pass made no flip.
            ++passes;
            if (doSwapIncremental(mesh, tables, marks) == 0)
                break;
        }
    }
    mesh.modified(notice);
    return passes;
}

}  // namespace vxGeom
