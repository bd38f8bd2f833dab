/*
 * Adds the drag since the anchor, scaled by strength and fall-off, to each stroke-start position.
 */
#include "Modules/Sculpt/geom/brush/akSCPGrabBrush.h"

#include "Modules/Sculpt/geom/brush/akSCPBrushKernels.h"
#include "Modules/Sculpt/geom/brush/akSCPBrushVertices.h"

namespace akSCP {

GrabBrush::GrabBrush()
{
    params().setActionType(BrushParams::Restart);
    params().setViewType(BrushParams::AnyFacing);
}

void GrabBrush::onApply(const BrushContext& context, const vx::vector<GlobalIndex>& vertices, Vertex* out)
{
    const float size = params().mSize;
    const vxLinear::VectorFlt drag = (context.mCentre - context.mAnchor) * params().mStrength;
    for (int i = 0; i < vertices.size(); ++i) {
        const vxLinear::PointFlt start = startPosition(context.mSnapshot, vertices[i]);
        // Distance is measured from the anchor, not the moving centre, so a vertex keeps its
        // weight throughout the drag; at the anchor itself it follows about 99.6% of it.
        out[i] = toVertex(start + drag * gaussian((start - context.mAnchor).length() / size));
    }
}

}  // namespace akSCP
