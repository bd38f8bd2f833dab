// akSCP::Partitioner, the cutting of a triangle mesh into texture charts that
// computePartition turns into a sculpt mesh.
#pragma once

#include "Components/Base/Linear/vxLinearPoint.h"
#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxList.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshSubset.h"

namespace vxGeom {
class CompactMesh;
}
namespace vxUtil {
class Progress;
}

namespace akSCP {

/// Called once, on the calling thread. On return `charts` holds the charts of
/// `mesh` (every triangle in exactly one, vertex lists ascending) and `uvs`
/// one list per chart: a coordinate per chart vertex in its vertex order, or
/// empty to have the chart flattened later. The partitioner may change `mesh`
/// in place; the charts index what it leaves there. It clears `success` when
/// it fails or sees the progress cancelled.
class Partitioner {
public:
    virtual ~Partitioner() = default;
    virtual void operator()(vxGeom::CompactMesh& mesh, vx::list<vx::Reference<vxGeom::MeshSubset>>& charts,
                            vx::vector<vx::vector<vxLinear::Point2>>& uvs, vxUtil::Progress& progress) = 0;

    bool success = true;
};

}  // namespace akSCP
