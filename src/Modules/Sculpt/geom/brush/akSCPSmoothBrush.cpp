/*
 * Smooths a stamp in one of two ways, chosen by mRelax. The relax form computes each result from
 * the unchanged mesh, while the Taubin form works repeatedly on the output array through
 * smoothVertices.
 */
#include "Modules/Sculpt/geom/brush/akSCPSmoothBrush.h"

#include "Modules/Sculpt/geom/brush/akSCPBrushVertices.h"
#include "Modules/Sculpt/geom/brush/akSCPSmoothVertices.h"

#include <algorithm>

namespace akSCP {

SmoothBrush::SmoothBrush(bool relax) : mRelax(relax)
{
    params().setViewType(BrushParams::AnyFacing);
}

void SmoothBrush::onApply(const BrushContext& context, const vx::vector<GlobalIndex>& vertices, Vertex* out)
{
    if (mRelax)
        relax(context, vertices, out);
    else
        taubin(context, vertices, out);
}

void SmoothBrush::relax(const BrushContext& context, const vx::vector<GlobalIndex>& vertices, Vertex* out) const
{
    const Mesh& mesh = context.mMesh;
    const Sequence& adjacency = *mesh.mAdjacency;
    const float size = params().mSize;
    const float strength = params().mStrength;
    for (int i = 0; i < vertices.size(); ++i) {
        const vxLinear::PointFlt cur = currentPosition(mesh, vertices[i]);
        const int list = adjacency.listOf(vertices[i]);
        const int n = adjacency.listLength(list);
        // Without neighbours the mean would divide by zero, and an open border vertex is held so
        // the edge keeps its shape.
        if (n == 0 || isOnOpenBorder(mesh, vertices[i])) {
            out[i] = toVertex(cur);
            continue;
        }
        // Means read the mesh, which the stroke updates only after we return.
        vxLinear::VectorFlt sum;
        for (const GlobalIndex* q = adjacency.listStart(list); q != adjacency.listStart(list) + n; ++q)
            sum = sum + currentPosition(mesh, *q).asVectorFlt();
        const vxLinear::PointFlt mean = (sum / float(n)).asPointFlt();
        const float t = std::clamp((cur - context.mCentre).length() / size, 0.0f, 1.0f);
        // At strength 1 a vertex halfway to the rim goes 0.75 of the way to the mean, and one at
        // the rim stays put.
        out[i] = toVertex(cur + (mean - cur) * strength * (1.0f - t * t));
    }
}

// Uses neither centre nor size, so the whole stamp is smoothed with equal force.
void SmoothBrush::taubin(const BrushContext& context, const vx::vector<GlobalIndex>& vertices, Vertex* out) const
{
    const float strength = params().mStrength;
    // apply() passes only positive strengths.
    const float lambda = std::min(0.65f, strength);
    // Strength 1 gives factors 0.65 and -0.95; the negative one pushes vertices away from their
    // neighbours' mean.
    const float mu = -(lambda + 0.3f);
    // The passes read and write out, so it must hold the current positions first.
    for (int i = 0; i < vertices.size(); ++i)
        out[i] = toVertex(currentPosition(context.mMesh, vertices[i]));
    for (int k = 0; k < mIterations; ++k) {
        smoothVertices(context.mMesh, vertices, lambda, out);
        smoothVertices(context.mMesh, vertices, mu, out);
    }
}

}  // namespace akSCP
