/*
 * Fits a plane through the stamp's vertices from summed positions and normals, then moves each
 * vertex towards it along the plane normal. A raised plane is followed by a light smoothing pass
 * over the results.
 */
#include "Modules/Sculpt/geom/brush/akSCPFlattenBrush.h"

#include "Modules/Sculpt/geom/brush/akSCPBrushVertices.h"
#include "Modules/Sculpt/geom/brush/akSCPSmoothVertices.h"

#include <algorithm>
#include <cmath>

namespace akSCP {

FlattenBrush::FlattenBrush(bool weighted, float planeOffset, bool flag)
    : mWeighted(weighted), mPlaneOffset(planeOffset), mFlag(flag)
{
    params().setViewType(BrushParams::AnyFacing);
}

void FlattenBrush::onApply(const BrushContext& context, const vx::vector<GlobalIndex>& vertices, Vertex* out)
{
    const Mesh& mesh = context.mMesh;
    const float size = params().mSize;
    const float strength = params().mStrength;

    // The weights are deliberately unclamped: a vertex beyond the size pulls
    // the fit away from itself.
    vxLinear::VectorFlt pointSum, normalSum;
    float weightSum = 0.0f;
    for (GlobalIndex v : vertices) {
        const vxLinear::PointFlt cur = currentPosition(mesh, v);
        // With size 2, a vertex at distance 1 weighs 0.5 and one at distance 3 weighs -0.5.
        const float w = mWeighted ? 1.0f - (context.mCentre - cur).length() / size : 1.0f;
        pointSum = pointSum + cur.asVectorFlt() * w;
        normalSum = normalSum + currentNormal(mesh, v) * w;
        weightSum += w;
    }
    // A copy is normalized because the plane point below still needs the raw sum.
    vxLinear::VectorFlt planeNormal = normalSum;
    // No plane without weight or direction: leave the stamp as it is.
    if (weightSum == 0.0f || !planeNormal.normalize()) {
        for (int i = 0; i < vertices.size(); ++i)
            out[i] = toVertex(currentPosition(mesh, vertices[i]));
        return;
    }
    // The offset is scaled by the weighted mean normal, not a unit one, so the plane rises less
    // where the normals disagree.
    const vxLinear::VectorFlt planePoint = (pointSum + normalSum * mPlaneOffset) / weightSum;

    for (int i = 0; i < vertices.size(); ++i) {
        const vxLinear::PointFlt cur = currentPosition(mesh, vertices[i]);
        const float r = (context.mCentre - cur).length() / size;
        // The signed height above the plane, in doubles.
        const double height = (double(cur.mX) - planePoint.mX) * planeNormal.mX +
                              (double(cur.mY) - planePoint.mY) * planeNormal.mY +
                              (double(cur.mZ) - planePoint.mZ) * planeNormal.mZ;
        const float distance = float(std::abs(height));
        // At r = 0.5 and strength 2 the factor is 1.5, so the upper bound stops the vertex on the
        // plane. Beyond the size the factor is negative and the lower bound gives 0.
        float a = std::clamp((1.0f - r * r) * strength * distance, 0.0f, distance);
        if (height > 0.0)
            a = -a;
        out[i] = toVertex(cur + planeNormal * a);
    }
    if (mPlaneOffset != 0.0f)
        smoothVertices(mesh, vertices, 0.0001f, out);
}

}  // namespace akSCP
