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

long long MeshTriAdjTrisDynamic::numBytesUsed() const
{
    // Page pointers count four bytes each, as the figure has always been
    // counted by the callers that budget with it.
    constexpr long long kPageBytes = 65536LL * 3 * 4;
    constexpr long long kTableBytes = PagedArray<Neighbours>::kMaxPages * 4LL + 4;
    return mNeighbours.numPages() * kPageBytes + kTableBytes;
}

}  // namespace vxGeom
