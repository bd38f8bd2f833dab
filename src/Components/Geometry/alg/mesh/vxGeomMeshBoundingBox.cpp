/*
 * Computes the box in parallel: each worker grows a box of its own over its range of vertices, and
 * join() merges them once the pool has finished.
 */
#include "Components/Geometry/alg/mesh/vxGeomMeshBoundingBox.h"

#include "Components/Base/OS/vxOSStopWatch.h"
#include "Components/Base/Utility/vxUtilThreadPool.h"
#include "Components/Geometry/defn/entity/vxGeomDebugChannel.h"

#include <vector>

namespace vxGeom {

namespace {

class BoundingBoxAlg : public vxUtil::ThreadedAlg {
public:
    BoundingBoxAlg(const MeshVertex* positions, int numVertices) : mPositions(positions), mNumVertices(numVertices) {}

    void initialize(int numThreads) override { mBoxes.resize(numThreads); }

    void threadFunc(int thread, int numThreads) override
    {
        BoundingBox& box = mBoxes[thread];
        // Starts from the invalid box, so the first position replaces both ends and a worker with
        // an empty range contributes no position.
        box.setInvalid();
        const vxUtil::ThreadRange range = vxUtil::threadRange(mNumVertices, thread, numThreads);
        for (int i = range.begin; i < range.end; ++i) {
            const float p[3] = {mPositions[i].mX, mPositions[i].mY, mPositions[i].mZ};
            for (int k = 0; k < 3; ++k) {
                // Two separate tests, not an else, because a range's first position must set both
                // ends. A NaN coordinate fails both and leaves the box as it was.
                if (box.mMin[k] > p[k])
                    box.mMin[k] = p[k];
                if (box.mMax[k] < p[k])
                    box.mMax[k] = p[k];
            }
        }
    }

    void join(BoundingBox& out) const
    {
        // Needs at least one box, so initialize must have run with one thread or more.
        out = mBoxes[0];
        for (size_t i = 1; i < mBoxes.size(); ++i)
            out.extend(mBoxes[i]);
    }

private:
    const MeshVertex* mPositions;
    int mNumVertices;
    std::vector<BoundingBox> mBoxes;
};

}  // namespace

void meshBoundingBox(const PointMesh& mesh, BoundingBox& box)
{
    vxOS::StopWatch watch;
    watch.start();
    // A mesh without a vertex array is treated as having no vertices.
    const int n = mesh.getVertices() ? mesh.getNumVertices() : 0;
    BoundingBoxAlg alg(mesh.getVertices(), n);
    vxUtil::ThreadPool::get()->execute(alg);
    alg.join(box);
    debugChannel().print("meshBoundingBox: %d vertices  %f s\n", n, watch.stop());
}

}  // namespace vxGeom
