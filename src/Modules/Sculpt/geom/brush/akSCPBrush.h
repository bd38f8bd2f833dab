// akSCP::Brush, the interface of every geometry brush, and akSCP::BrushContext,
// what one stamp shows it.
#pragma once

#include "Components/Base/Linear/vxLinearPointFlt.h"
#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Modules/Sculpt/geom/akSCPTypes.h"
#include "Modules/Sculpt/geom/brush/akSCPBrushParams.h"

namespace akSCP {

class GeometrySnapshot;
class Mesh;

/// What a brush may look at for one stamp. Mesh and snapshot are referenced,
/// not owned: they belong to the stroke and outlive the context.
struct BrushContext {
    BrushContext(const Mesh& mesh, const vxLinear::PointFlt& anchor, const vxLinear::PointFlt& centre,
                 const vxLinear::VectorFlt& view, const GeometrySnapshot& snapshot)
        : mMesh(mesh), mAnchor(anchor), mCentre(centre), mView(view), mSnapshot(snapshot)
    {
    }

    /// The current positions and normals.
    const Mesh& mMesh;
    /// Where the stroke's first accepted stamp landed on this side: the drag
    /// origin of a Restart brush.
    vxLinear::PointFlt mAnchor;
    /// This stamp's surface point, or the dragged point of a Restart brush.
    vxLinear::PointFlt mCentre;
    /// The camera ray's direction through the stamp's screen point.
    vxLinear::VectorFlt mView;
    /// Positions and normals as they were when the stroke began.
    const GeometrySnapshot& mSnapshot;
};

/// Turns one stamp into new vertex positions; the stroke chooses the vertices
/// and writes the results back.
class Brush : public vx::ReferenceCount {
public:
    /// Contract: `vertices` is sorted by chart, then local index, without
    /// duplicates; `out` has one entry per listed vertex and the brush writes
    /// every entry. Neither the mesh nor the snapshot changes.
    /// A brush without strength or reach (zero, below zero or not a number)
    /// copies the current positions: the formulas divide by both, their
    /// smoothing passes would still move vertices, and a negative strength
    /// lifts the sculpt brush's limit on how far a vertex moves.
    void apply(const BrushContext& context, const vx::vector<GlobalIndex>& vertices, Vertex* out);

    /// Tools set size and strength here; a running stroke keeps its own copy
    /// for placing stamps, while the formulas read these at every stamp.
    BrushParams& params() { return mParams; }
    const BrushParams& params() const { return mParams; }

protected:
    virtual void onApply(const BrushContext& context, const vx::vector<GlobalIndex>& vertices, Vertex* out) = 0;

private:
    BrushParams mParams;
};

}  // namespace akSCP
