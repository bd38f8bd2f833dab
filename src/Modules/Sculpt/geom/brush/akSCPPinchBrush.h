// akSCP::PinchBrush: pulls the surface towards the stamp centre, sharpening
// creases.
#pragma once

#include "Modules/Sculpt/geom/brush/akSCPBrush.h"

namespace akSCP {

/// Ends with a light smoothing pass so that the pulled vertices do not fold.
class PinchBrush : public Brush {
protected:
    void onApply(const BrushContext& context, const vx::vector<GlobalIndex>& vertices, Vertex* out) override;
};

}  // namespace akSCP
