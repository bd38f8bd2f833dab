#include "Modules/Sculpt/geom/stroke/akSCPGeomStroke.h"

#include "Components/Base/Linear/impl/vxLinear.h"
#include "Components/Base/Linear/vxLinearLine.h"
#include "Modules/Sculpt/geom/akSCPGeometrySnapshot.h"
#include "Modules/Sculpt/geom/akSCPMesh.h"
#include "Modules/Sculpt/geom/akSCPModification.h"
#include "Modules/Sculpt/geom/alg/akSCPComputeNormals.h"
#include "Modules/Sculpt/geom/brush/akSCPBrush.h"
#include "Modules/Sculpt/geom/query/akSCPNeighborhood.h"

#include <algorithm>

namespace akSCP {

namespace {

// Moves vertex i of the chart to p, keeping the chart's box exact where the
// move alone tells how: it widens the box to take p in, and sets the chart's
// bit in `staleBoxes` when the vertex held a bound it may have given up, which
// only a scan of the whole chart can find again.
void moveVertex(Chart& chart, int i, const Vertex& p, vxUtil::BitField& staleBoxes)
{
    Vertex& at = chart.mVertexData[i];
    const float from[3] = {at.mX, at.mY, at.mZ};
    const float to[3] = {p.mX, p.mY, p.mZ};
    float* box = chart.mBBox;
    // Without branches: which way each comparison goes follows the brush,
    // not a pattern the processor could learn.
    bool stale = false;
    for (int axis = 0; axis < 3; ++axis) {
        float& low = box[axis];
        float& high = box[axis + 3];
        low = std::min(low, to[axis]);
        high = std::max(high, to[axis]);
        stale |= ((from[axis] == low) | (from[axis] == high)) & (to[axis] != from[axis]);
    }
    if (stale)
        staleBoxes.setBit(chart.mIndex, true);
    at = p;
}

// Writes each listed vertex and its seam copies, caching every chart into the
// snapshot before its first write so that later stamps still see the
// stroke-start surface.
void updateVertices(Mesh& mesh, const vx::vector<GlobalIndex>& vertices, const Vertex* positions,
                    GeometrySnapshot& snapshot, vxUtil::BitField& staleBoxes)
{
    const Sequence& cloneGroups = *mesh.mCloneGroups;
    int previousChart = -1;
    for (int i = 0; i < vertices.size(); ++i) {
        const GlobalIndex v = vertices[i];
        Chart& chart = *mesh.mCharts[v.mChart];
        if (v.mChart != previousChart) {
            snapshot.cacheVertices(&chart);
            previousChart = v.mChart;
        }
        moveVertex(chart, v.mLocal, positions[i], staleBoxes);
        if (v.mLocal >= chart.mNumBoundary)
            continue;
        const int list = cloneGroups.listOf(v);
        const GlobalIndex* copies = cloneGroups.listStart(list);
        for (int k = 0; k < cloneGroups.listLength(list); ++k) {
            Chart& copyChart = *mesh.mCharts[copies[k].mChart];
            snapshot.cacheVertices(&copyChart);
            moveVertex(copyChart, copies[k].mLocal, positions[i], staleBoxes);
        }
    }
}

float squaredDistance(const vxLinear::PointFlt& a, const Vertex& b)
{
    return vxLinear::distance2(a, vxLinear::PointFlt(b.mX, b.mY, b.mZ));
}

}  // namespace

GeomStroke::GeomStroke(Mesh& mesh, Brush& brush)
    : Stroke(mesh, brush.params()), mBrush(brush), mChartsWithNewNormals(mesh.mNumCharts)
{
}

void GeomStroke::onBeginStamping()
{
    mChartsMovedThisEvent.resizeAndReset(mMesh.mNumCharts);
    mStaleBoxes.resizeAndReset(mMesh.mNumCharts);
}

void GeomStroke::onApplyBrush(Stamp& stamp)
{
    computeResult(stamp, mPrimaryData);
    updateVertices(mMesh, stamp.mVertices, mPrimaryData.mPositions.begin(), mSnapshot, mStaleBoxes);
    mChartsMovedThisEvent |= mPrimaryData.mVertexCharts;
    updateNormals(stamp, mPrimaryData);

    Modification modification(&mMesh);
    modification.setVertices(mPrimaryData.mVertexCharts);
    modification.setNormals(mPrimaryData.mNormalCharts);
    mMesh.modified(modification);
}

void GeomStroke::onApplyBrushSymmetric(Stamp& primary, Stamp& mirrored)
{
    // Both results come from the same geometry: nothing is written in between.
    computeResult(primary, mPrimaryData);
    computeResult(mirrored, mMirroredData);
    initStampOverlap(primary, mirrored, mOverlap);
    computeStampOverlap(primary, mirrored, mOverlap);
    if (mOverlap.mOverlapping)
        computeStampOverlapBlend(primary, mirrored, mOverlap);

    updateVertices(mMesh, primary.mVertices, mPrimaryData.mPositions.begin(), mSnapshot, mStaleBoxes);
    updateVertices(mMesh, mirrored.mVertices, mMirroredData.mPositions.begin(), mSnapshot, mStaleBoxes);
    if (mOverlap.mOverlapping)
        updateVertices(mMesh, mOverlap.mSharedVertices, mOverlap.mBlendedPositions.begin(), mSnapshot, mStaleBoxes);

    mChartsMovedThisEvent |= mPrimaryData.mVertexCharts;
    updateNormals(primary, mPrimaryData);
    mChartsMovedThisEvent |= mMirroredData.mVertexCharts;
    updateNormals(mirrored, mMirroredData);

    vxUtil::BitField vertexCharts = mPrimaryData.mVertexCharts;
    vertexCharts |= mMirroredData.mVertexCharts;
    vxUtil::BitField normalCharts = mPrimaryData.mNormalCharts;
    normalCharts |= mMirroredData.mNormalCharts;
    Modification modification(&mMesh);
    modification.setVertices(vertexCharts);
    modification.setNormals(normalCharts);
    mMesh.modified(modification);
}

void GeomStroke::onEndStamping()
{
    // Once per event rather than per stamp, and only where the moves could
    // not keep the box exact themselves.
    for (vxUtil::BitIterator it(mChartsMovedThisEvent); it.valid(); it.next())
        if (mStaleBoxes.getBit(it.index()))
            mMesh.mCharts[it.index()]->computeBBox();
}

void GeomStroke::onFinish()
{
    // A quad chart splits its quads by their shape, so its strips follow the
    // positions and normals; a triangle chart's strips follow its faces
    // alone, which a stroke leaves as they are.
    for (vxUtil::BitIterator it(mChartsWithNewNormals); it.valid(); it.next())
        if (mMesh.mCharts[it.index()]->mElementType == Chart::kQuads)
            mMesh.mCharts[it.index()]->clearTriStrips();
    Modification modification(&mMesh);
    modification.setConnectivity(mChartsWithNewNormals);
    mMesh.modified(modification);
    mPrimaryData.mPositions.clear();
    mMirroredData.mPositions.clear();
}

void GeomStroke::computeResult(Stamp& stamp, StampData& data)
{
    data.mVertexCharts.resizeAndReset(mMesh.mNumCharts);
    data.mNormalCharts.resizeAndReset(mMesh.mNumCharts);

    vxLinear::Line ray;
    stamp.mCamera.getWorldSpaceRay(stamp.mScreenPoint, ray);
    const vxLinear::VectorFlt view(static_cast<float>(ray.mDirection.mX), static_cast<float>(ray.mDirection.mY),
                                   static_cast<float>(ray.mDirection.mZ));
    const BrushContext context(mMesh, stamp.mAnchor, vxLinear::PointFlt(stamp.mPosition), view, mSnapshot);

    asBitField(mMesh, stamp.mVertices, data.mVertexCharts);
    collectNormalVertices(stamp);
    asBitField(mMesh, stamp.mNormalVertices, data.mNormalCharts);

    // Undo records every array before anything is written to it.
    for (int c = 0; c < mMesh.mNumCharts; ++c) {
        if (data.mVertexCharts.getBit(c))
            mMesh.mCharts[c]->transactVerticesAndNormals();
        else if (data.mNormalCharts.getBit(c))
            mMesh.mCharts[c]->transactNormals();
    }

    data.mPositions.resize(stamp.mVertices.size());
    mBrush.apply(context, stamp.mVertices, data.mPositions.begin());
}

// The stamp's vertices and their one-ring, each once, in compact order (which
// is chart, then index order): the gather left the ring outside the stamp in
// its rim.
void GeomStroke::collectNormalVertices(Stamp& stamp)
{
    stamp.mNormalVertices.resize(stamp.mVertices.size() + stamp.mRim.size());
    std::merge(stamp.mVertices.begin(), stamp.mVertices.end(), stamp.mRim.begin(), stamp.mRim.end(),
               stamp.mNormalVertices.begin());
}

void GeomStroke::updateNormals(const Stamp& stamp, const StampData& data)
{
    int previousChart = -1;
    for (const GlobalIndex& v : stamp.mNormalVertices)
        if (v.mChart != previousChart) {
            mSnapshot.cacheNormals(mMesh.mCharts[v.mChart]);
            previousChart = v.mChart;
        }
    computeNormals(mMesh, stamp.mNormalVertices);
    mChartsWithNewNormals |= data.mNormalCharts;
}

void GeomStroke::initStampOverlap(const Stamp& primary, const Stamp& mirrored, StampOverlap& overlap) const
{
    // A drag blends around where the two stamps were anchored.
    if (mBrush.params().mActionType == BrushParams::Restart) {
        overlap.mPrimaryPoint = primary.mAnchor;
        overlap.mMirroredPoint = mirrored.mAnchor;
    } else {
        overlap.mPrimaryPoint = vxLinear::PointFlt(primary.mPosition);
        overlap.mMirroredPoint = vxLinear::PointFlt(mirrored.mPosition);
    }
    overlap.mSharedVertices.clear();
    overlap.mPrimarySlots.clear();
    overlap.mMirroredSlots.clear();
    overlap.mBlendedPositions.clear();
    overlap.mOverlapping = false;
}

void GeomStroke::computeStampOverlap(const Stamp& primary, const Stamp& mirrored, StampOverlap& overlap) const
{
    const float size = mBrush.params().mSize;
    if (vxLinear::distance2(overlap.mPrimaryPoint, overlap.mMirroredPoint) > 4.0f * size * size)
        return;
    // Both lists are sorted: one merge walk finds the common vertices.
    const vx::vector<GlobalIndex>& a = primary.mVertices;
    const vx::vector<GlobalIndex>& b = mirrored.mVertices;
    int i = 0;
    int j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i] < b[j]) {
            ++i;
        } else if (b[j] < a[i]) {
            ++j;
        } else {
            overlap.mSharedVertices.push_back(a[i]);
            overlap.mPrimarySlots.push_back(i++);
            overlap.mMirroredSlots.push_back(j++);
        }
    }
    overlap.mOverlapping = !overlap.mSharedVertices.empty();
}

void GeomStroke::computeStampOverlapBlend(const Stamp&, const Stamp&, StampOverlap& overlap) const
{
    const float size = mBrush.params().mSize;
    const double size2 = double(size) * size;
    overlap.mBlendedPositions.resize(overlap.mSharedVertices.size());
    for (int k = 0; k < overlap.mSharedVertices.size(); ++k) {
        const GlobalIndex v = overlap.mSharedVertices[k];
        const Vertex& start = mSnapshot.mVertices[v.mChart][v.mLocal];
        const double w0 = std::clamp(1.0 - squaredDistance(overlap.mPrimaryPoint, start) / size2, 0.0, 1.0);
        const double w1 = std::clamp(1.0 - squaredDistance(overlap.mMirroredPoint, start) / size2, 0.0, 1.0);
        const Vertex& r0 = mPrimaryData.mPositions[overlap.mPrimarySlots[k]];
        const Vertex& r1 = mMirroredData.mPositions[overlap.mMirroredSlots[k]];
        // On the rim of both stamps neither result has weight: take their mean,
        // which keeps a vertex on the symmetry plane symmetric.
        const bool rim = !(w0 + w1 > 0.0);
        const double u0 = rim ? 1.0 : w0;
        const double u1 = rim ? 1.0 : w1;
        const double s = u0 + u1;
        overlap.mBlendedPositions[k] = {static_cast<float>((u0 * r0.mX + u1 * r1.mX) / s),
                                        static_cast<float>((u0 * r0.mY + u1 * r1.mY) / s),
                                        static_cast<float>((u0 * r0.mZ + u1 * r1.mZ) / s)};
    }
}

}  // namespace akSCP
