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

namespace vxString {
class CString;
}

namespace akSCP {

class Modification;
class ReadInterface;
class WriteInterface;

/// The charts and the two sequences that tie them together:
///   mAdjacency    one list per vertex of every chart: the canonical one-ring
///                 neighbours of the vertex and all its clones;
///   mCloneGroups  one list per boundary vertex: the other copies of the same
///                 surface point (a super-edge vertex has at most one), sorted.
/// Of the copies, the smallest (chart, local index) is canonical; code that
/// must see each surface point once visits only those. Topology is fixed once
/// built: strokes change positions and normals, paint changes textures.
///
/// Invariants, which checkInvariants() checks:
///   - mNumCharts == mCharts.size() < 0xFFFF and mCharts[c]->mIndex == c;
///   - per chart: at most 65,536 vertices; one super edge per super vertex;
///     mNumBoundary == numBoundaryVertices() <= mNumVertices, one border bit
///     per boundary vertex; positions and normals are the current arrays of
///     their objects and, like the UVs, hold mNumVertices elements; the face
///     list of the element type holds mNumElements faces, the other none;
///     faces and strips name vertices of the chart;
///   - both sequences: chart c's lists start where chart c - 1's end, their
///     lengths add up to the points, and prepareForAccess() has seen them;
///   - clone groups: a list names other boundary vertices, sorted, without
///     repeats; every member's list names the same group, so relations are
///     symmetric; super vertices list super vertices, a super-edge vertex
///     lists one super-edge twin or, exactly when its border bit is set,
///     none; all members hold the same position and, unless the canonical
///     one lies on the open border, the same normal, bit for bit, so every
///     writer writes all of them;
///   - adjacency: canonical vertices only, never the vertex's own point,
///     without repeats; every copy of a point lists the same set, and the
///     copies that are not canonical in order; neighbours list each other;
///     every face edge is there;
///   - a compact index, once built, numbers the current charts' vertices.
/// Boxes are not checked: they may lag during a stamp.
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

    /// The first invariant above that does not hold, in words; empty when
    /// all hold. For tests and debug checks: it walks the whole mesh.
    vxString::CString checkInvariants() const;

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

/// Makes `mesh`, its charts and their vertex, normal and texture objects
/// `manager`'s (akTXN::Manager::adopt): how a mesh built on a background
/// job's own manager, which records nothing, joins a document.
void adoptMesh(akTXN::Manager& manager, Mesh& mesh);

// No checks: the caller passes a vertex of the mesh, never the none marker.
void meshVertexPosition(const Mesh& mesh, const GlobalIndex& v, vxLinear::PointFlt& position);
void meshVertexPositionAndNormal(const Mesh& mesh, const GlobalIndex& v, vxLinear::PointFlt& position,
                                 vxLinear::VectorFlt& normal);
void meshUV(const Mesh& mesh, const GlobalIndex& v, vxLinear::Point2Flt& uv);

}  // namespace akSCP
