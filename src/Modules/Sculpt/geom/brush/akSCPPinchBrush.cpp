/*
 * Moves each vertex a fraction of the way to the stamp centre, then smooths the results in place.
 */
#include "Modules/Sculpt/geom/brush/akSCPPinchBrush.h"

#include "Modules/Sculpt/geom/brush/akSCPBrushVertices.h"
#include "Modules/Sculpt/geom/brush/akSCPSmoothVertices.h"

#include <algorithm>

namespace akSCP {

void PinchBrush::onApply(const BrushContext& context, const vx::vector<GlobalIndex>& vertices, Vertex* out)
{
    const float size = params().mSize;
    const float strength = params().mStrength;
    for (int i = 0; i < vertices.size(); ++i) {
        const vxLinear::PointFlt cur = currentPosition(context.mMesh, vertices[i]);
        const vxLinear::VectorFlt towards = context.mCentre - cur;
        // Halfway to the rim this is 0.5, cubed 0.125, so strength 1 covers an eighth of the way;
        // beyond the size it is 0.
        const float falloff = 1.0f - std::clamp(towards.length() / size, 0.0f, 1.0f);
        out[i] = toVertex(cur + towards * strength * (falloff * falloff * falloff));
    }
    smoothVertices(context.mMesh, vertices, 0.01f, out);
}

}  // namespace akSCP
