// akSCP::FlattenBrush: moves the surface towards a plane fitted under the
// stamp; with a raised plane it builds up like wax.
#pragma once

#include "Modules/Sculpt/geom/brush/akSCPBrush.h"

namespace akSCP {

/// A vertex moves towards the plane by min(1, strength × (1 − t²)) of its
/// distance, never past it, and not at all beyond the brush size.
class FlattenBrush : public Brush {
public:
    /// `weighted` fits the plane with weights falling off from the centre;
    /// `planeOffset` raises it along the mean normal. `flag` is part of the
    /// tools' configuration; the formula does not read it.
    FlattenBrush(bool weighted, float planeOffset, bool flag);

    bool mWeighted;
    float mPlaneOffset;
    bool mFlag;

protected:
    void onApply(const BrushContext& context, const vx::vector<GlobalIndex>& vertices, Vertex* out) override;
};

}  // namespace akSCP
