// akSCP::SmoothBrush: relaxes the surface towards the mean of each vertex's
// neighbours.
#pragma once

#include "Modules/Sculpt/geom/brush/akSCPBrush.h"

namespace akSCP {

/// Two forms: relax (the tool's) moves each vertex towards its neighbours'
/// mean with a fall-off to the rim; Taubin alternates a shrinking and an
/// inflating pass over the whole stamp, which smooths without shrinking it.
class SmoothBrush : public Brush {
public:
    explicit SmoothBrush(bool relax);

    bool mRelax;
    /// Taubin pass pairs per stamp.
    int mIterations = 3;

protected:
    void onApply(const BrushContext& context, const vx::vector<GlobalIndex>& vertices, Vertex* out) override;

private:
    void relax(const BrushContext& context, const vx::vector<GlobalIndex>& vertices, Vertex* out) const;
    void taubin(const BrushContext& context, const vx::vector<GlobalIndex>& vertices, Vertex* out) const;
};

}  // namespace akSCP
