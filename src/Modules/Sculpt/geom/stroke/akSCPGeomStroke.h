// akSCP::GeomStroke, the stroke that deforms the sculpt mesh with a brush.
#pragma once

#include "Components/Base/Linear/vxLinearPointFlt.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Base/Utility/vxUtilBitField.h"
#include "Modules/Sculpt/geom/akSCPTypes.h"
#include "Modules/Sculpt/geom/stroke/akSCPStroke.h"

namespace akSCP {

class Brush;

/// Per stamp: records the touched charts for undo, lets the brush compute the
/// stamp's positions, writes them with every seam copy, updates the normals
/// around them and fires one Modification. With symmetry on, a mirrored pair
/// is computed on the same geometry and the vertices both reach get a blend.
class GeomStroke : public Stroke {
public:
    /// What one stamp changes.
    struct StampData {
        /// Charts of the stamp's vertices and of their seam copies.
        vxUtil::BitField mVertexCharts;
        vxUtil::BitField mNormalCharts;
        /// The brush's result, one per stamp vertex.
        vx::vector<Vertex> mPositions;
    };

    /// The vertices a mirrored pair shares.
    struct StampOverlap {
        vxLinear::PointFlt mPrimaryPoint;
        vxLinear::PointFlt mMirroredPoint;
        vx::vector<GlobalIndex> mSharedVertices;
        /// Where shared vertex k sits in each stamp's vertex list.
        vx::vector<int> mPrimarySlots;
        vx::vector<int> mMirroredSlots;
        vx::vector<Vertex> mBlendedPositions;
        bool mOverlapping = false;
    };

    /// The brush must outlive the stroke.
    GeomStroke(Mesh& mesh, Brush& brush);

protected:
    void onBeginStamping() override;
    void onApplyBrush(Stamp& stamp) override;
    void onApplyBrushSymmetric(Stamp& primary, Stamp& mirrored) override;
    void onEndStamping() override;
    void onFinish() override;

private:
    void computeResult(Stamp& stamp, StampData& data);
    void collectNormalVertices(Stamp& stamp);
    void updateNormals(const Stamp& stamp, const StampData& data);
    void initStampOverlap(const Stamp& primary, const Stamp& mirrored, StampOverlap& overlap) const;
    void computeStampOverlap(const Stamp& primary, const Stamp& mirrored, StampOverlap& overlap) const;
    void computeStampOverlapBlend(const Stamp& primary, const Stamp& mirrored, StampOverlap& overlap) const;

    Brush& mBrush;
    /// One bit per vertex of the compact index.
    vxUtil::BitField mVertexMarks;
    /// The one-ring around the current stamp.
    vx::vector<GlobalIndex> mRing;
    vxUtil::BitField mChartsMovedThisEvent;
    /// Charts whose box lost a bound this event: scanned at its end.
    vxUtil::BitField mStaleBoxes;
    /// Over the whole stroke: whose strips go stale at the end.
    vxUtil::BitField mChartsWithNewNormals;
    StampData mPrimaryData;
    StampData mMirroredData;
    StampOverlap mOverlap;
};

}  // namespace akSCP
