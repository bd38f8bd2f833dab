// vxGeom::MeshTriAdjTrisDynamic, an editable table of each triangle's
// neighbour across each of its three edges.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Geometry/defn/mesh/vxGeomPagedArray.h"

namespace vxGeom {

/// Edge e of a triangle runs from corner e to corner (e + 1) mod 3; two
/// triangles are neighbours across an edge when they hold its two vertices in
/// opposite order. A page covers 65,536 triangles.
class MeshTriAdjTrisDynamic : public vx::ReferenceCount {
public:
    /// The three neighbours of one triangle, -1 for none.
    struct Neighbours {
        int mTri[3];
    };

    /// Room for the mesh's triangles, every neighbour -1.
    explicit MeshTriAdjTrisDynamic(const CompactMesh& mesh);

    int getNumTriangles() const { return mNumTriangles; }
    /// The triangle across edge e of t, or -1.
    int neighbour(int t, int e) const { return mNeighbours[t].mTri[e]; }
    void clearNeighbour(int t, int e) { mNeighbours[t].mTri[e] = -1; }
    /// The first edge of t whose neighbour is n, else -1; n = -1 finds the
    /// first edge without a neighbour.
    int find(int t, int n) const;

    /// Records b as a's neighbour across a's edge e when b holds that edge in
    /// the opposite direction, and returns b's matching edge; -1, recording
    /// nothing, when it does not.
    int setNeighbour(const CompactMesh& mesh, int a, int b, int e)
    {
        const int r = matchingEdge(mesh, a, b, e);
        if (r >= 0)
            mNeighbours[a].mTri[e] = b;
        return r;
    }
    /// setNeighbour, and a as b's neighbour across the matching edge.
    int setNeighbourMutual(const CompactMesh& mesh, int a, int b, int e)
    {
        const int r = matchingEdge(mesh, a, b, e);
        if (r >= 0) {
            mNeighbours[a].mTri[e] = b;
            mNeighbours[b].mTri[r] = a;
        }
        return r;
    }

    /// The memory figure callers budget with: 786,432 bytes per page plus
    /// 131,076 for the page table and the count.
    long long numBytesUsed() const;

private:
    // Inline with the setters: adjacency builders call them once per
    // candidate pair, millions of times, and the call cost dominated.
    static int matchingEdge(const CompactMesh& mesh, int a, int b, int e)
    {
        const MeshTriangle* triangles = mesh.getTriangles();
        const MeshTriangle& ta = triangles[a];
        const MeshTriangle& tb = triangles[b];
        const int from = ta[e];
        const int to = ta[e == 2 ? 0 : e + 1];
        // b's edge r runs from `to` back to `from`: the first corner holding
        // `to` decides, as an (a, a, b) triangle may hold it twice.
        if (tb[0] == to)
            return tb[1] == from ? 0 : -1;
        if (tb[1] == to)
            return tb[2] == from ? 1 : -1;
        if (tb[2] == to)
            return tb[0] == from ? 2 : -1;
        return -1;
    }

    PagedArray<Neighbours> mNeighbours;
    int mNumTriangles = 0;
};

}  // namespace vxGeom
