// akDMG::ImpDraw, the object draw of the implicit body: the tessellation of
// its iso-surface, and its mirror half when only one half is meshed.
#pragma once

#include "Components/Geometry/defn/mesh/vxGeomMeshSequence.h"
#include "Framework/DataModel/gui/akDMGObjectDraw.h"
#include "Framework/Graphics/Geometry/akGRMesh.h"
#include "Framework/Support/akSupportDebugCode.h"

#include <memory>

namespace vxGeom {
class CompactMesh;
}
namespace akDMD {
class ImpTessellation;
class Skeleton;
}  // namespace akDMD

namespace akDMG {

/// Draws the body's current tessellation as one item "IsoSurface" from GPU
/// buffers of its own (positions, normals, texture coordinates and 16-bit
/// strips), and, for a symmetric tessellation, the mirror half as a second
/// item scaled by (-1, 1, 1) with reversed winding over the same vertex
/// buffers. Every emission rebuilds its GPU resources and clears the
/// previous ones from the resource cache. The skeleton itself is drawn by
/// its manipulators.
///
/// Diagnostic looks: "Draw Skeleton Affinity" (9) colours a full
/// tessellation by skeleton segment; "Draw TopoMesh edges" (12) adds the
/// triangle edges as lines. Main thread only.
class ImpDraw : public ObjectDraw {
public:
    ImpDraw(DocumentDraw* documentDraw, akDMD::Skeleton* skeleton);
    ~ImpDraw() override;

protected:
    void onDraw(akGR::DrawContext& context, SelectionIterator selectionBegin, SelectionIterator selectionEnd,
                SelectionIterator candidateBegin, SelectionIterator candidateEnd,
                vx::Reference<akGR::DrawPolicy> policy) override;
    /// The whole object: the body has no parts to pick.
    SelectionItem onGetSubObjectItem(const akGR::HitRecord& record) const override;
    /// Only the tessellation's own modifications re-emit.
    void onObjectModified(const akDMD::Modification& modification) override;

private:
    void onDebugCodeChanged(akSupport::DebugCode code);
    /// The mesh to draw, with normals and strips, or null.
    vx::Reference<vxGeom::CompactMesh> tessellationMesh(const akDMD::ImpTessellation& tessellation) const;
    void makeVertexBuffers(const vxGeom::CompactMesh& mesh);
    /// The geometry over the vertex buffers and the mesh's strips, which go
    /// into `strips` and its locked `key`.
    vx::Reference<akGR::Mesh> stripGeometry(const vxGeom::CompactMesh& mesh,
                                            std::unique_ptr<vxGeom::MeshSequenceShort>& strips,
                                            akGR::MeshSequenceKey& key) const;
    void clearResources();

    vxRTB::SignalClient mDebugClient;
    vx::Reference<vxGeom::CompactMesh> mMesh;
    std::unique_ptr<vxGeom::MeshSequenceShort> mStrips;
    std::unique_ptr<vxGeom::MeshSequenceShort> mMirrorStrips;
    vx::Reference<akGR::VertexAttributeBuffer> mPositions;
    vx::Reference<akGR::VertexAttributeBuffer> mNormals;
    vx::Reference<akGR::VertexAttributeBuffer> mUVs;
    vx::Reference<akGR::Mesh> mSurface;
    akGR::MeshSequenceKey mStripKey;
    vx::Reference<akGR::Mesh> mMirror;
    akGR::MeshSequenceKey mMirrorStripKey;
};

}  // namespace akDMG
