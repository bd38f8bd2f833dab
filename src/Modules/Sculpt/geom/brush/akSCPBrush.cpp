/*
 * Guards every brush formula against unusable settings before handing the stamp to onApply.
 */
#include "Modules/Sculpt/geom/brush/akSCPBrush.h"

#include "Modules/Sculpt/geom/akSCPMesh.h"

namespace akSCP {

void Brush::apply(const BrushContext& context, const vx::vector<GlobalIndex>& vertices, Vertex* out)
{
    // NaN > 0 is false, so the negated form catches NaN too, which <= 0 would miss.
    if (!(mParams.mStrength > 0.0f) || !(mParams.mSize > 0.0f)) {
        for (int i = 0; i < vertices.size(); ++i) {
            const GlobalIndex v = vertices[i];
            out[i] = context.mMesh.mCharts[v.mChart]->mVertexData[v.mLocal];
        }
        return;
    }
    onApply(context, vertices, out);
}

}  // namespace akSCP
