// akDMG::MeshDraw, the object draw of a plain document mesh.
#pragma once

#include "Framework/DataModel/gui/akDMGObjectDraw.h"
#include "Framework/Support/akSupportDebugCode.h"

namespace akDMD {
class Mesh;
}

namespace akDMG {

/// One pickable, Lambert-shaded item per sub-mesh, labelled by its index and
/// tinted by the object's state: selected and candidate (240, 100, 165, 102)
/// / 255, selected (240, 100, 165, 82) / 255, candidate (255, 255, 255, 10)
/// / 255, else (0.5, 0.5, 0.7, 0.2); a hidden mesh shows nothing. With
/// "Draw TopoMesh edges" on, each sub-mesh also gives an unpickable item of
/// its triangles' edges. The document's meshes are copied, never changed.
class MeshDraw : public ObjectDraw {
public:
    /// Draws the object that owns `mesh`; re-emits when "Draw TopoMesh
    /// edges" is switched.
    MeshDraw(DocumentDraw* documentDraw, akDMD::Mesh* mesh);

protected:
    void onDraw(akGR::DrawContext& context, SelectionIterator selectedBegin, SelectionIterator selectedEnd,
                SelectionIterator candidateBegin, SelectionIterator candidateEnd,
                vx::Reference<akGR::DrawPolicy> policy) override;
    /// The whole object: meshes have no selectable parts.
    SelectionItem onGetSubObjectItem(const akGR::HitRecord& record) const override;
    /// Snapping on the object's first mesh.
    vx::Reference<SnapItemFactory> onCreateSnapItemFactory(const akGR::HitRecord& record) const override;

private:
    void onDebugCodeChanged(akSupport::DebugCode code);
};

}  // namespace akDMG
