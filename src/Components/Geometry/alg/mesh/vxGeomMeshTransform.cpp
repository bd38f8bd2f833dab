/*
 * Moves float points in place by splitting an array into slices and running a small threaded
 * algorithm over them. The mesh forms drop out first on a near-identity matrix, then pass their
 * arrays down to the array forms and finish by handing one change notice to the mesh. Normals go
 * through the same slice loop with a different matrix and are brought to unit length afterwards.
 * The 2-D form has its own algorithm and its own skip test.
 */
#include "Components/Geometry/alg/mesh/vxGeomMeshTransform.h"

#include "Components/Base/Utility/vxUtilThreadPool.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshNormalize.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshModification.h"

#include <cmath>

namespace vxGeom {

namespace {

// Below this many points the thread hand-over costs more than it saves.
constexpr int ParallelThreshold = 10000;

vxUtil::ThreadPool* poolFor(int n)
{
    return n >= ParallelThreshold ? vxUtil::ThreadPool::get() : vxUtil::ThreadPool::getSingleThreadedPool();
}

bool isIdentity(const vxLinear::AffineMatrixFlt& m)
{
    return vxLinear::equivalent(m, vxLinear::AffineMatrixFlt::Identity, vxLinear::epsilonTolFlt);
}

// Keeps the matrix by reference, so it must outlive the run. Each thread writes just the slice
// threadRange gives it, which is why no lock is taken.
class MeshTransform : public vxUtil::ThreadedAlg {
public:
    MeshTransform(const vxLinear::AffineMatrixFlt& m, float* points, int n) : mMatrix(m), mPoints(points), mCount(n) {}

    void threadFunc(int thread, int numThreads) override
    {
        const vxUtil::ThreadRange range = vxUtil::threadRange(mCount, thread, numThreads);
        for (int i = range.begin; i < range.end; ++i) {
            float* p = mPoints + 3 * static_cast<long>(i);
            // The whole product is taken before anything is written back, since each new
            // coordinate depends on all three old ones.
            const vxLinear::PointFlt q = vxLinear::PointFlt(p[0], p[1], p[2]) * mMatrix;
            p[0] = q.mX;
            p[1] = q.mY;
            p[2] = q.mZ;
        }
    }

private:
    const vxLinear::AffineMatrixFlt& mMatrix;
    float* mPoints;
    int mCount;
};

class MeshTransform2d : public vxUtil::ThreadedAlg {
public:
    MeshTransform2d(const vxUtil::Transform2d& t, float* points, int n) : mTransform(t), mPoints(points), mCount(n) {}

    void threadFunc(int thread, int numThreads) override
    {
        const vxUtil::ThreadRange range = vxUtil::threadRange(mCount, thread, numThreads);
        const vxUtil::Transform2d& t = mTransform;
        for (int i = range.begin; i < range.end; ++i) {
            float* p = mPoints + 2 * static_cast<long>(i);
            // Kind 0 scales before it offsets, other kinds offset first: x = 3 with scale 2 and
            // offset 1 gives 7 for kind 0 and 8 otherwise.
            if (t.mKind == 0) {
                p[0] = p[0] * t.mScaleX + t.mOffsetX;
                p[1] = p[1] * t.mScaleY + t.mOffsetY;
            } else {
                p[0] = (p[0] + t.mOffsetX) * t.mScaleX;
                p[1] = (p[1] + t.mOffsetY) * t.mScaleY;
            }
        }
    }

private:
    const vxUtil::Transform2d& mTransform;
    float* mPoints;
    int mCount;
};

void transformPoints(float* points, int n, const vxLinear::AffineMatrixFlt& matrix)
{
    if (!points || n <= 0)
        return;
    MeshTransform alg(matrix, points, n);
    poolFor(n)->execute(alg);
}

}  // namespace

void meshTransform(float* points, int n, const vxLinear::AffineMatrixFlt& matrix)
{
    if (isIdentity(matrix))
        return;
    transformPoints(points, n, matrix);
}

void meshTransformNormals(float* normals, int n, const vxLinear::AffineMatrixFlt& matrix)
{
    // Needed here although transformPoints tests the same, because meshNormalize is called
    // regardless.
    if (!normals || n <= 0)
        return;
    bool ok = false;
    const vxLinear::AffineMatrix normalMatrix = vxLinear::AffineMatrix(matrix).normalMatrix(ok);
    if (ok)
        transformPoints(normals, n, vxLinear::AffineMatrixFlt(normalMatrix));
    // Comes last because the normal matrix changes lengths: a uniform scale of 2 shrinks a unit
    // normal to 0.5.
    meshNormalize(normals, n);
}

void meshTransform(PointMesh& mesh, const vxLinear::AffineMatrixFlt& matrix, MeshModification& notice)
{
    if (isIdentity(matrix))
        return;
    transformPoints(mesh.getVerticesRaw(), mesh.getNumVertices(), matrix);
    if (mesh.getNormals()) {
        meshTransformNormals(mesh.getNormalsRaw(), mesh.getNumVertices(), matrix);
        notice.normalsModified();
    }
    mesh.modified(notice);
}

void meshTransform(CompactMesh& mesh, const vxLinear::AffineMatrixFlt& matrix)
{
    if (isIdentity(matrix))
        return;
    // Triangle normals are recorded on this notice before the call below, which sends it. That
    // call repeats the identity test on the same matrix, so having passed it here means the notice
    // does go out.
    MeshModification notice(&mesh, MeshModification::Transformed);
    if (mesh.getTriangleNormals()) {
        meshTransformNormals(mesh.getTriangleNormalsRaw(), mesh.getNumTriangles(), matrix);
        notice.triangleNormalsModified();
    }
    meshTransform(static_cast<PointMesh&>(mesh), matrix, notice);
}

void meshTransform2d(float* points, int n, const vxUtil::Transform2d& transform)
{
    if (!points || n <= 0)
        return;
    // All four values must be near the identity; kind 0 takes the full loop even then.
    if (transform.mKind == 1 && std::fabs(transform.mScaleX - 1.0f) < 1e-6f &&
        std::fabs(transform.mScaleY - 1.0f) < 1e-6f && std::fabs(transform.mOffsetX) < 1e-6f &&
        std::fabs(transform.mOffsetY) < 1e-6f)
        return;
    MeshTransform2d alg(transform, points, n);
    poolFor(n)->execute(alg);
}

}  // namespace vxGeom
