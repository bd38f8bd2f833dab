/*
 * Runs a partitioner on a triangle mesh and lets it fill the charts and texture coordinates held
 * by a PartitionBuilder, which then checks them, builds the topology and assembles the sculpt
 * mesh, in that order.
 */
#include "Modules/Sculpt/geom/alg/akSCPComputePartition.h"

#include "Components/Base/Utility/vxUtilProgress.h"
#include "Components/Geometry/defn/entity/vxGeomDebugChannel.h"
#include "Modules/Sculpt/geom/alg/akSCPPartitionBuilder.h"

#include <cstdio>

namespace akSCP {

vx::Reference<Mesh> computePartition(akTXN::Manager& manager, vx::Reference<vxGeom::CompactMesh> mesh,
                                     Partitioner& partitioner, vxUtil::Progress& progress)
{
    vxUtil::Progress stage;
    progress.subPhase(0.7, stage);
    PartitionBuilder builder(*mesh);
    partitioner(*mesh, builder.charts(), builder.uvs(), stage);
    // The tests run left to right, so checkPartition sees the charts only after a partitioner run
    // that succeeded and was not cancelled.
    if (!partitioner.success || stage.cancelled() || !builder.checkPartition()) {
        // Cancelling a bake ends here too: no news for every run's output.
        vxGeom::debugChannel().print("Partitioner failed\n");
        return {};
    }
    if (!builder.buildTopology())
        std::printf("topoBuilder failed\n");
    if (progress.cancelled())
        return {};
    progress.subPhase(0.3, stage);
    progress.setCaption("Cooling Down");
    return builder(manager, stage);
}

}  // namespace akSCP
