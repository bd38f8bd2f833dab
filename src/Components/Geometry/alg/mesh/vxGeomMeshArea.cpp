/*
 * Adds up triangle areas on the worker pool. meshArea first returns zero for input it cannot
 * measure, then builds a MeshAreaAlg, has the pool execute it and reads total(). The object keeps
 * bare pointers to the mesh's arrays, so the mesh must stay alive and unchanged until execute has
 * returned. Each worker sums its own range of triangles into its own slot, so the slots need no
 * lock.
 */
#include "Components/Geometry/alg/mesh/vxGeomMeshArea.h"

#include "Components/Base/Utility/vxUtilThreadPool.h"

#include <cmath>
#include <vector>

namespace vxGeom {

namespace {

class MeshAreaAlg : public vxUtil::ThreadedAlg {
public:
    MeshAreaAlg(const MeshPlacement& placement, MeshChannel channel) : mChannel(channel)
    {
        // Only the 3x3 part is copied, because transform() is applied to edge vectors, which a
        // translation cannot change.
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c)
                mLinear[r][c] = placement.mTransform.m[r][c];
        }
        const CompactMesh& mesh = *placement.mMesh;
        mTriangles = mesh.getTriangles();
        mNumTriangles = mesh.getNumTriangles();
        mPositions = mesh.getVertices();
        // Stays null for positions, which is fine because threadFunc then never calls planarArea2.
        mCoords = channel == MeshChannelUVs ? mesh.getUVs() : channel == MeshChannelSTs ? mesh.getSTs() : nullptr;
    }

    // One slot per worker, zeroed; it has to run before threadFunc writes by worker number.
    void initialize(int numThreads) override { mSums.assign(numThreads, 0.0); }

    void threadFunc(int thread, int numThreads) override
    {
        const vxUtil::ThreadRange range = vxUtil::threadRange(mNumTriangles, thread, numThreads);
        double sum = 0.0;
        for (int t = range.begin; t < range.end; ++t) {
            const MeshTriangle& tri = mTriangles[t];
            // Doubled areas are summed and halved once at the end: a right triangle with legs 3
            // and 4 adds 12 here and 6 to the result.
            sum += mChannel == MeshChannelVertices ? spatialArea2(tri) : planarArea2(tri);
        }
        mSums[thread] = sum * 0.5;
    }

    double total() const
    {
        double sum = 0.0;
        for (double s : mSums)
            sum += s;
        return sum;
    }

private:
    // Twice the triangle's area in space.
    double spatialArea2(const MeshTriangle& tri) const
    {
        const MeshVertex& a = mPositions[tri[0]];
        const MeshVertex& b = mPositions[tri[1]];
        const MeshVertex& c = mPositions[tri[2]];
        double u[3], v[3];
        // Coordinates are widened before the subtraction, so the edge vectors are formed in
        // double.
        transform(double(b.mX) - a.mX, double(b.mY) - a.mY, double(b.mZ) - a.mZ, u);
        transform(double(c.mX) - a.mX, double(c.mY) - a.mY, double(c.mZ) - a.mZ, v);
        const double x = u[1] * v[2] - u[2] * v[1];
        const double y = u[2] * v[0] - u[0] * v[2];
        const double z = u[0] * v[1] - u[1] * v[0];
        return std::sqrt(x * x + y * y + z * z);
    }

    // Twice the triangle's area in texture space, in single precision.
    double planarArea2(const MeshTriangle& tri) const
    {
        const MeshUV& a = mCoords[tri[0]];
        const MeshUV& b = mCoords[tri[1]];
        const MeshUV& c = mCoords[tri[2]];
        const float cross = (b.mU - a.mU) * (c.mV - a.mV) - (c.mU - a.mU) * (b.mV - a.mV);
        // The absolute value is taken per triangle, so mirrored triangles add to the area instead
        // of cancelling others.
        return std::fabs(cross);
    }

    // The vector (x, y, z) times the transform's linear part, as a row vector.
    void transform(double x, double y, double z, double* out) const
    {
        for (int c = 0; c < 3; ++c)
            out[c] = x * mLinear[0][c] + y * mLinear[1][c] + z * mLinear[2][c];
    }

    double mLinear[3][3];
    MeshChannel mChannel;
    const MeshTriangle* mTriangles;
    const MeshVertex* mPositions;
    const MeshUV* mCoords;
    int mNumTriangles;
    std::vector<double> mSums;
};

}  // namespace

float meshArea(const MeshPlacement& placement, MeshChannel channel)
{
    const CompactMesh* mesh = placement.mMesh;
    if (!mesh)
        return 0.0f;
    if (channel == MeshChannelVertices) {
        if (!mesh->getVertices())
            return 0.0f;
    } else if (channel == MeshChannelUVs) {
        if (!mesh->getUVs())
            return 0.0f;
    } else if (channel == MeshChannelSTs) {
        if (!mesh->getSTs())
            return 0.0f;
    } else {
        // Includes the value 1, which no enumerator has.
        return 0.0f;
    }
    MeshAreaAlg alg(placement, channel);
    vxUtil::ThreadPool::get()->execute(alg);
    return static_cast<float>(alg.total());
}

float meshArea(const CompactMesh& mesh, MeshChannel channel)
{
    return meshArea(MeshPlacement(vxLinear::AffineMatrixFlt(), &mesh), channel);
}

}  // namespace vxGeom
