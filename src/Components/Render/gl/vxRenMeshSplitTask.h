// vxRen::MeshSplitTask, the background split of a mesh too large for 16-bit
// indices into sub-meshes that fit, one slice per idle call.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Base/RuntimeBinding/vxRTBSignal.h"
#include "Components/Base/Utility/vxUtilIdleTask.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshAdjTris.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshSubset.h"

#include <memory>

namespace vxGeom {
class MeshPartition;
}

namespace vxRen {

class MeshSplitTask : public vxUtil::IdleTask {
public:
    /// `sequential` needs `remap`; without it, it is forced off.
    MeshSplitTask(const vxGeom::CompactMesh& mesh, bool triStrips, bool remap, bool sequential);
    ~MeshSplitTask() override;

    /// One step: adjacency, one partition subset, one extraction, one strip
    /// build or one remap; the last fires doneSignal.
    void run() override;

    bool sequential() const { return mSequential; }
    const vx::vector<vx::Reference<vxGeom::CompactMesh>>& subMeshes() const { return mSubMeshes; }

    vxRTB::SignalVoid doneSignal;

private:
    void partitionStep();
    void extractStep();
    void stripStep();
    void remapStep();

    const vxGeom::CompactMesh& mMesh;
    bool mTriStrips;
    bool mRemap;
    bool mSequential;
    std::unique_ptr<vxGeom::MeshPartition> mPartition;
    int mStep = 0;
    vxGeom::MeshAdjTris mAdjacency;
    vx::vector<vx::Reference<vxGeom::MeshSubset>> mSubsets;
    vx::vector<vx::Reference<vxGeom::CompactMesh>> mSubMeshes;
    int mCursor = 0;
};

}  // namespace vxRen
