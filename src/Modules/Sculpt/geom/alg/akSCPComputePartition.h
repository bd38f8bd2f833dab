// akSCP::computePartition, a triangle mesh turned into a sculpt mesh: a
// partitioner cuts it into texture charts, the chart layout becomes a
// half-edge topology, and the sculpt mesh builder assembles the charts.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Modules/Sculpt/geom/akSCPMesh.h"
#include "Modules/Sculpt/geom/alg/akSCPPartitioner.h"

namespace akTXN {
class Manager;
}
namespace vxGeom {
class CompactMesh;
}
namespace vxUtil {
class Progress;
}

namespace akSCP {

/// The new mesh, its charts and textures on `manager`; null when the
/// partitioner fails or gives charts that break its contract, the charts
/// cannot be laid out, a chart cannot be flattened, or `progress` is
/// cancelled. The partitioner takes 0.7 of `progress`, the build the rest.
/// Runs on the calling thread apart from flattening, which uses the worker
/// pool; reasons for failure go to standard output.
vx::Reference<Mesh> computePartition(akTXN::Manager& manager, vx::Reference<vxGeom::CompactMesh> mesh,
                                     Partitioner& partitioner, vxUtil::Progress& progress);

}  // namespace akSCP
