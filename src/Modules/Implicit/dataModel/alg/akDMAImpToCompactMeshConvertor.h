// akDMA::ImpToCompactMeshConvertor, the first half of a bake: a skeleton's
// body as a clean, dense half-body mesh ready to be charted.
#pragma once

#include "Components/Base/Root/vxReference.h"

#include <memory>

namespace akDMD {
class Skeleton;
}
namespace vxGeom {
class CompactMesh;
}
namespace vxOS {
class AppOutput;
}
namespace vxUtil {
class Progress;
}

namespace akDMA {

class ImpToCompactMeshConvertorImpl;
struct ImpBakeSkeleton;

/// Tessellates the body in full at its suggested spacing (with bisect, the
/// half x >= 0), keeps the largest connected piece, remeshes it and, with
/// seeds, labels its vertices by body region ("SkelSegment") and selects one
/// seed triangle per region (see akDMAImpChartSeeds.h). Each step logs a
/// timing line on stream 0 of the output.
///
/// Built for one conversion and run once on the conversion thread; made
/// from a skeleton, it copies what it reads of it and its body at once.
class ImpToCompactMeshConvertor {
public:
    ImpToCompactMeshConvertor(vxOS::AppOutput& output, const akDMD::Skeleton& skeleton, bool remesh, bool bisect,
                              bool seeds);
    ImpToCompactMeshConvertor(vxOS::AppOutput& output, const ImpBakeSkeleton& skeleton, bool remesh, bool bisect,
                              bool seeds);
    ~ImpToCompactMeshConvertor();
    ImpToCompactMeshConvertor(const ImpToCompactMeshConvertor&) = delete;
    ImpToCompactMeshConvertor& operator=(const ImpToCompactMeshConvertor&) = delete;

    /// Uses 0.5 of the progress for the tessellation, then 0.4 for the
    /// remesh and 0.1 for the seeds. Null when the progress is cancelled, the
    /// skeleton has no body or the body has no surface.
    vx::Reference<vxGeom::CompactMesh> operator()(vxUtil::Progress& progress) const;

private:
    std::unique_ptr<ImpToCompactMeshConvertorImpl> mImpl;
};

}  // namespace akDMA
