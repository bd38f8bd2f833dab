// akDMA::impToSculptMesh, the background half of a bake: a skeleton's body as
// a charted sculpt mesh, not yet in any document.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Modules/Sculpt/geom/akSCPMesh.h"

namespace akDMD {
class Skeleton;
}
namespace akTXN {
class Manager;
}
namespace vxOS {
class AppOutput;
}
namespace vxUtil {
class Progress;
}

namespace akDMA {

/// The half body (0.35 of `progress`), then its charts, mirrored whole, as a
/// sculpt mesh on `manager` (0.65). Null, with the reason on `output` or
/// standard output, when the body has no surface, a step fails or `progress`
/// is cancelled. Runs on the bake's own thread while the document is only
/// read; the caller adds the result to the document on the main thread.
vx::Reference<akSCP::Mesh> impToSculptMesh(vxOS::AppOutput& output, const akDMD::Skeleton& skeleton,
                                           akTXN::Manager& manager, vxUtil::Progress& progress);

}  // namespace akDMA
