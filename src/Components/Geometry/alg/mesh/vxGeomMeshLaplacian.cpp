#include "Components/Geometry/alg/mesh/vxGeomMeshLaplacian.h"

#include "Components/Geometry/alg/mesh/vxGeomComputeCotangents.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshFanOrder.h"

namespace vxGeom {

namespace {

int laplacianCornerOf(const MeshTriangle& tri, int v)
{
    return tri[0] == v ? 0 : tri[1] == v ? 1 : 2;
}

// True when each triangle of the fan is followed by the one across its edge
// ending at v, the last by the first: equal counts alone also admit two
// closed fans pinched at v, whose weights would pair unrelated angles.
bool fanCloses(int v, const vx::vector<int>& fan, const MeshTriangle* tris)
{
    for (int k = 0; k < fan.size(); ++k) {
        const MeshTriangle& T = tris[fan[k]];
        const MeshTriangle& C = tris[fan[(k + 1) % fan.size()]];
        if (C[(laplacianCornerOf(C, v) + 1) % 3] != T[(laplacianCornerOf(T, v) + 2) % 3])
            return false;
    }
    return true;
}

}  // namespace

void meshLaplacianMatrix(const CompactMesh& mesh, const MeshAdjTris& adjTris, const MeshAdjVertices& adjVertices,
                         vxLA::SparseMatrix& L)
{
    Array<Cotangents> cot;
    computeCotangents(mesh, mesh.getVertices(), cot);
    const int numVertices = mesh.getNumVertices();
    L.setToZero(numVertices);
    const MeshTriangle* tris = mesh.getTriangles();
    const ArrayOfSets& around = adjTris.mSets;
    vx::vector<int> fan;
    for (int v = 0; v < numVertices; ++v) {
        const int t = around.setSize(v);
        if (t == 0 || t != adjVertices.neighbours(v)[0])
            continue;
        sortAdjTris(v, t, around.mItems.data() + around.setBegin(v), tris, fan);
        if (!fanCloses(v, fan, tris))
            continue;
        double sum = 0.0;
        for (int k = 0; k < t; ++k) {
            const int T = fan[k];
            const int C = fan[(k + 1) % t];
            const int c = laplacianCornerOf(tris[T], v);
            const int cC = laplacianCornerOf(tris[C], v);
            const int j = tris[T][(c + 2) % 3];
            const double w = cot[T].mCot[(c + 1) % 3] + cot[C].mCot[(cC + 2) % 3];
            L.addToElement(v, j, -w / 2.0);
            sum += w / 2.0;
        }
        L.addToElement(v, v, sum);
    }
}

}  // namespace vxGeom
