/*
 * Offsets current positions along stroke-start normals, so successive stamps add up while their
 * direction stays fixed.
 */
#include "Modules/Sculpt/geom/brush/akSCPSculptBrush.h"

#include "Modules/Sculpt/geom/brush/akSCPBrushVertices.h"

#include <algorithm>

namespace akSCP {

SculptBrush::SculptBrush(KernelType kernelType, bool raise) : mRaise(raise), mKernel(0.3f)
{
    // BrushKernel has no default constructor, so the initializer supplies a value and the chosen
    // deviation is set here.
    mKernel.setDeviation(kernelType == Bulge ? 1.0f : 0.3f);
    params().setViewType(BrushParams::SameFacing);
}

void SculptBrush::onApply(const BrushContext& context, const vx::vector<GlobalIndex>& vertices, Vertex* out)
{
    const float size = params().mSize;
    const float strength = params().mStrength;
    for (int i = 0; i < vertices.size(); ++i) {
        const vxLinear::PointFlt cur = currentPosition(context.mMesh, vertices[i]);
        const vxLinear::PointFlt start = startPosition(context.mSnapshot, vertices[i]);
        const float k = mKernel.evaluate((start - context.mCentre).length() / size);
        // At strength 1 the reach is 0.5: a vertex already 0.25 from its start gets half the
        // offset, and one at 0.5 gets none.
        const float limit = std::max(0.0f, 1.0f - (cur - start).length() / (0.5f * strength));
        const float offset = 0.04f * strength * k * limit;
        out[i] = toVertex(cur + startNormal(context.mSnapshot, vertices[i]) * (mRaise ? offset : -offset));
    }
}

}  // namespace akSCP
