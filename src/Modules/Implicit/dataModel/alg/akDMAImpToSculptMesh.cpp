#include "Modules/Implicit/dataModel/alg/akDMAImpToSculptMesh.h"

#include "Components/Base/Utility/vxUtilProgress.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Modules/Implicit/dataModel/alg/akDMAImpMeshChartPartitioner.h"
#include "Modules/Implicit/dataModel/alg/akDMAImpToCompactMeshConvertor.h"
#include "Modules/Sculpt/geom/alg/akSCPComputePartition.h"

namespace akDMA {

vx::Reference<akSCP::Mesh> impToSculptMesh(vxOS::AppOutput& output, const akDMD::Skeleton& skeleton,
                                           akTXN::Manager& manager, vxUtil::Progress& progress)
{
    vxUtil::Progress body;
    progress.subPhase(0.35, body);
    vx::Reference<vxGeom::CompactMesh> mesh = ImpToCompactMeshConvertor(output, skeleton, true, true, true)(body);
    if (!mesh || progress.cancelled())
        return {};
    vxUtil::Progress charts;
    progress.subPhase(0.65, charts);
    ImpMeshChartPartitioner partitioner(output);
    return akSCP::computePartition(manager, mesh, partitioner, charts);
}

}  // namespace akDMA
