/*
 * Scales float triples to unit length in place, with each pool thread working on its own index
 * range so that no two write the same triple.
 */
#include "Components/Geometry/alg/mesh/vxGeomMeshNormalize.h"

#include "Components/Base/Linear/vxLinearTolerance.h"
#include "Components/Base/Utility/vxUtilThreadPool.h"

#include <cmath>

namespace vxGeom {

namespace {

class MeshNormalize : public vxUtil::ThreadedAlg {
public:
    MeshNormalize(float* vectors, int n) : mVectors(vectors), mCount(n) {}

    void threadFunc(int thread, int numThreads) override
    {
        const vxUtil::ThreadRange range = vxUtil::threadRange(mCount, thread, numThreads);
        for (int i = range.begin; i < range.end; ++i) {
            float* v = mVectors + 3 * static_cast<long>(i);
            const float s = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
            // A NaN length fails this comparison too, so such a triple becomes (0, 0, 1) like one
            // too short to divide by.
            if (static_cast<double>(s) > vxLinear::epsilon2Tol) {
                const float f = static_cast<float>(1.0 / std::sqrt(static_cast<double>(s)));
                v[0] *= f;
                v[1] *= f;
                v[2] *= f;
            } else {
                v[0] = 0.0f;
                v[1] = 0.0f;
                v[2] = 1.0f;
            }
        }
    }

private:
    float* mVectors;
    int mCount;
};

}  // namespace

void meshNormalize(float* vectors, int n)
{
    // A null pointer or a count of zero or less returns before the pool is used.
    if (!vectors || n <= 0)
        return;
    MeshNormalize alg(vectors, n);
    vxUtil::ThreadPool::get()->execute(alg);
}

}  // namespace vxGeom
