/*
 * Computes the cotangent of the three corner angles of each triangle, spread over the thread pool.
 * The triangles come from the mesh but the coordinates from a separate array, which must cover
 * every vertex index the triangles use.
 */
#include "Components/Geometry/alg/mesh/vxGeomComputeCotangents.h"

#include "Components/Base/Utility/vxUtilThreadPool.h"

#include <cmath>

namespace vxGeom {

namespace {

struct Vec {
    double x, y, z;
};

Vec difference(const MeshVertex& a, const MeshVertex& b)
{
    // Widening before subtracting avoids rounding the edge to single precision.
    return {double(a.mX) - b.mX, double(a.mY) - b.mY, double(a.mZ) - b.mZ};
}

double dot(const Vec& a, const Vec& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The cotangent at a corner where edge p leaves and edge q arrives: the angle
// lies between p and -q, so it is -(p · q) / |p × q|.
double cotangent(const Vec& p, const Vec& q)
{
    const double pq = dot(p, q);
    // The root equals |p × q|, since |p × q|² = (p · p)(q · q) - (p · q)², so no cross product is
    // needed.
    return -pq / std::sqrt(dot(p, p) * dot(q, q) - pq * pq);
}

class ComputeCotangents : public vxUtil::ThreadedAlg {
public:
    ComputeCotangents(const CompactMesh& mesh, const MeshVertex* positions, Cotangents* out)
        : mMesh(mesh), mPositions(positions), mOut(out)
    {
    }

    void threadFunc(int thread, int numThreads) override
    {
        const MeshTriangle* tris = mMesh.getTriangles();
        const vxUtil::ThreadRange range = vxUtil::threadRange(mMesh.getNumTriangles(), thread, numThreads);
        // A thread writes only the entries of its own triangle range.
        for (int t = range.begin; t < range.end; ++t) {
            const MeshVertex& a = mPositions[tris[t][0]];
            const MeshVertex& b = mPositions[tris[t][1]];
            const MeshVertex& c = mPositions[tris[t][2]];
            const Vec u = difference(b, a);
            const Vec v = difference(c, b);
            const Vec w = difference(a, c);
            // Each corner pairs its arriving and leaving edges, in either order because the
            // formula is symmetric. For (0,0), (1,0), (0,1) the results are 0, 1 and 1.
            mOut[t].mCot[0] = cotangent(u, w);
            mOut[t].mCot[1] = cotangent(u, v);
            mOut[t].mCot[2] = cotangent(w, v);
        }
    }

private:
    const CompactMesh& mMesh;
    const MeshVertex* mPositions;
    Cotangents* mOut;
};

}  // namespace

void computeCotangents(const CompactMesh& mesh, const MeshVertex* positions, Array<Cotangents>& out)
{
    // The resize must precede data(), because the workers write through that pointer.
    out.resize(mesh.getNumTriangles());
    ComputeCotangents alg(mesh, positions, out.data());
    vxUtil::ThreadPool::get()->execute(alg);
}

}  // namespace vxGeom
