// akSCP::GrabBrush: drags the vertices gathered at the anchor with the finger.
#pragma once

#include "Modules/Sculpt/geom/brush/akSCPBrush.h"

namespace akSCP {

/// Reads only stroke-start positions and the current drag, so each stamp
/// recomputes the whole deformation: dragging back to the anchor restores the
/// stroke-start shape.
class GrabBrush : public Brush {
public:
    GrabBrush();

protected:
    void onApply(const BrushContext& context, const vx::vector<GlobalIndex>& vertices, Vertex* out) override;
};

}  // namespace akSCP
