// akSCP::Mesh, the chart-partitioned sculpt mesh, and the look-ups of one of
// its vertices.
#pragma once

#include "Components/Base/Linear/vxLinearPointFlt.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Base/RuntimeBinding/vxRTBSignal.h"
#include "Framework/Transaction/akTXNRefCountedObject.h"
#include "Modules/Sculpt/geom/akSCPChart.h"
#include "Modules/Sculpt/geom/akSCPCompactIndex.h"
#include "Modules/Sculpt/geom/akSCPSequence.h"

#include <cstdint>
#include <memory>

namespace akSCP {

class Modification;
class ReadInterface;
class WriteInterface;

/// The charts and the two sequences that tie them together:
///   mAdjacency    one list per vertex of every chart: the canonical one-ring
///                 neighbours of the vertex and all its clones;
///   mCloneGroups  one list per boundary vertex: the other copies of the same
///                 surface point (a super-edge vertex has at most one), sorted.
/// Invariants: mCharts[c]->mIndex == c; clone relations are symmetric; all
/// copies of a point hold the same position and normal, so every writer
/// writes all of them. Of the copies, the smallest (chart, local index) is
/// canonical; code that must see each surface point once visits only those.
/// Topology is fixed once built: strokes change positions and normals, paint
/// changes textures.
class Mesh : public akTXN::RefCountedObject {
public:
    /// No charts, two empty sequences, no compact index.
    explicit Mesh(akTXN::Manager& manager);
    /// No charts and no sequences, for readPF to fill.
    explicit Mesh(ReadInterface& reader);
    ~Mesh() override;

    void writePF(WriteInterface& writer) const;
    void readPF(ReadInterface& reader);

    bool isCanonical(GlobalIndex v) const { return getCanonical(v) == v; }
    GlobalIndex getCanonical(GlobalIndex v) const;

    /// Announces a change of positions, normals or textures, and counts it in
    /// the geometry version of every chart whose positions or strips changed.
    void modified(const Modification& modification) const;

    void onTxnDestroyed() override;
    void onTxnGetSize(akTXN::ObjectSize& size) const override;

    vxRTB::SignalArg<const Modification&> mSigModified;
    std::int32_t mNumCharts = 0;
    /// The charts are transaction objects: destroyed with the mesh through
    /// the manager, which keeps them for undo.
    vx::vector<Chart*> mCharts;
    std::unique_ptr<Sequence> mAdjacency;
    std::unique_ptr<Sequence> mCloneGroups;
    std::unique_ptr<CompactIndex> mCompactIndex;
};

// No checks: the caller passes a vertex of the mesh, never the none marker.
void meshVertexPosition(const Mesh& mesh, const GlobalIndex& v, vxLinear::PointFlt& position);
void meshVertexPositionAndNormal(const Mesh& mesh, const GlobalIndex& v, vxLinear::PointFlt& position,
                                 vxLinear::VectorFlt& normal);
void meshUV(const Mesh& mesh, const GlobalIndex& v, vxLinear::Point2Flt& uv);

}  // namespace akSCP
