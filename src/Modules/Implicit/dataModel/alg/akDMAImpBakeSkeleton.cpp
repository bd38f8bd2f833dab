/*
 * Takes a snapshot of a skeleton in one pass: the body's field settings, the converted primitives
 * with their reflection bits, and a cutting plane for each segment that has one. Later readers use
 * only these copies, matched by index.
 */
#include "Modules/Implicit/dataModel/alg/akDMAImpBakeSkeleton.h"

#include "Framework/DataModel/defn/akDMDObject.h"
#include "Modules/Implicit/dataModel/alg/akDMAImpChartSeeds.h"
#include "Modules/Implicit/dataModel/defn/akDMDImpSkelConvert.h"
#include "Modules/Implicit/dataModel/defn/akDMDImpTessellation.h"
#include "Modules/Skeleton/dataModel/alg/akDMASkelAnatomy.h"

namespace akDMA {

ImpBakeSkeleton::ImpBakeSkeleton(const akDMD::Skeleton& skeleton)
{
    if (const auto* tessellation = skeleton.owner()->findAttribute<akDMD::ImpTessellation>()) {
        hasBody = true;
        iso = tessellation->getFieldIso();
        spacing = tessellation->suggestedGridSpacing();
    }
    akDMD::impSkelConvert(&skeleton, segments, reflected);
    const SkelAnatomy anatomy(&skeleton);
    vx::vector<akDMD::Skeleton::Segment*> all;
    skeleton.segments(all);
    // Sized for all segments first, so that a segment without a plane keeps an empty optional and
    // the indices stay aligned with the skeleton's segments.
    cuttingPlanes.resize(all.size());
    for (int i = 0; i < all.size(); ++i) {
        vxLinear::Plane plane;
        if (segmentCuttingPlane(&skeleton, anatomy, all[i], plane))
            cuttingPlanes[i] = plane;
    }
}

vx::vector<akIMP::Segment> ImpBakeSkeleton::half() const
{
    vx::vector<akIMP::Segment> kept;
    // A set bit marks a reflected twin, which is left out; the order of the others is kept.
    for (int i = 0; i < segments.size(); ++i)
        if (!reflected.getBit(i))
            kept.push_back(segments[i]);
    return kept;
}

}  // namespace akDMA
