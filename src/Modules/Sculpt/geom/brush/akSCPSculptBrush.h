// akSCP::SculptBrush: raises or pushes the surface along its stroke-start
// normals under a Gaussian fall-off.
#pragma once

#include "Modules/Sculpt/geom/brush/akSCPBrush.h"
#include "Modules/Sculpt/geom/brush/akSCPBrushKernels.h"

#include <cstdint>

namespace akSCP {

/// A vertex moves at most 0.5 × strength from its stroke-start position
/// within one stroke, slowing as it approaches that limit, so repeated stamps
/// build a plateau rather than a spike.
class SculptBrush : public Brush {
public:
    enum KernelType : std::int32_t {
        /// Deviation 0.3: a narrow peak.
        Sculpt = 0,
        /// Deviation 1: a broad dome that lifts the rim more.
        Bulge = 1,
    };

    /// `raise` false pushes inwards.
    SculptBrush(KernelType kernelType, bool raise);

    bool mRaise;
    BrushKernel mKernel;

protected:
    void onApply(const BrushContext& context, const vx::vector<GlobalIndex>& vertices, Vertex* out) override;
};

}  // namespace akSCP
