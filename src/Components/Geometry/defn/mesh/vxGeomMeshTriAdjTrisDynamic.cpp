#include "Components/Geometry/defn/mesh/vxGeomMeshTriAdjTrisDynamic.h"

#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"

namespace vxGeom {

MeshTriAdjTrisDynamic::MeshTriAdjTrisDynamic(const CompactMesh& mesh) : mNumTriangles(mesh.getNumTriangles())
{
    mNeighbours.allocate(mNumTriangles, Neighbours{{-1, -1, -1}});
}

int MeshTriAdjTrisDynamic::find(int t, int n) const
{
    const Neighbours& across = mNeighbours[t];
    for (int e = 0; e < 3; ++e)
        if (across.mTri[e] == n)
            return e;
    return -1;
}

int MeshTriAdjTrisDynamic::setNeighbour(const CompactMesh& mesh, int a, int b, int e)
{
    const MeshTriangle* triangles = mesh.getTriangles();
    const MeshTriangle& ta = triangles[a];
    const MeshTriangle& tb = triangles[b];
    const int v = ta[(e + 1) % 3];
    int r = 0;
    while (r < 3 && tb[r] != v)
        ++r;
    if (r == 3 || ta[e] != tb[(r + 1) % 3])
        return -1;
    mNeighbours[a].mTri[e] = b;
    return r;
}

int MeshTriAdjTrisDynamic::setNeighbourMutual(const CompactMesh& mesh, int a, int b, int e)
{
    const int r = setNeighbour(mesh, a, b, e);
    if (r >= 0)
        mNeighbours[b].mTri[r] = a;
    return r;
}

long long MeshTriAdjTrisDynamic::numBytesUsed() const
{
    // Page pointers count four bytes each, as the figure has always been
    // counted by the callers that budget with it.
    constexpr long long kPageBytes = 65536LL * 3 * 4;
    constexpr long long kTableBytes = PagedArray<Neighbours>::kMaxPages * 4LL + 4;
    return mNeighbours.numPages() * kPageBytes + kTableBytes;
}

} // namespace vxGeom
