// akDMG::SculptMeshDraw, the object draw of the sculpt mesh, and the sculpt
// module's start-up of the document view.
#pragma once

#include "Framework/DataModel/gui/akDMGObjectDraw.h"
#include "Framework/DataModel/gui/akDMGSculptMeshDrawGeom.h"
#include "Framework/DataModel/gui/akDMGSculptMeshDrawShading.h"
#include "Framework/Support/Properties/akSupportPropertyModType.h"
#include "Framework/Support/akSupportDebugCode.h"

namespace akDMD {
class DocumentRestoredMsg;
class SculptMesh;
}
namespace akGR {
class Draw;
}
namespace akSupport {
class Property;
}
namespace vxLinear {
struct ParamPlane;
}

namespace akDMG {

/// Registers the sculpt mesh's draw factory and the modelling view's draw
/// policy on every document draw set up from now on (once per broadcaster).
void initializeSculptMesh();

/// On a document read from a project file: prepares the chart textures of
/// its sculpt mesh (the current document's) unless they already have pixel
/// clones. Needs the draw system among the current services, and runs in the
/// caller's transaction.
void sculptPrepareDocument(akDMD::DocumentRestoredMsg& message);

/// Draws the sculpt mesh chart by chart: one depth-tested item per chart
/// over the chart's GPU mesh, shaded by the registered sculpt draw policy
/// with the chart's texture. While the session's "ak.sculpt.symmetry" is on
/// and the policy allows it, the line where the mesh crosses x = 0 is added.
/// Diagnostic views follow the debug codes 2 to 8: 2 switches the strips'
/// quad diagonal, 3 adds the charts' wireframes, 4 their vertex normals,
/// 5, 6 and 7 the cut with x = 0, y = 0 or z = 0, 8 colours each chart flat
/// (and outlines the charts when 3 is off).
///
/// The sculpt mesh draws no selection state. Main thread only.
class SculptMeshDraw : public ObjectDraw {
public:
    SculptMeshDraw(DocumentDraw* documentDraw, akDMD::SculptMesh* sculptMesh);
    ~SculptMeshDraw() override;

    /// Reached by the GPU painting through the document draw.
    SculptMeshDrawGeom& geometry() { return mGeometry; }
    SculptMeshDrawShading& shading() { return mShading; }

protected:
    /// `policy` must be a SculptMeshDrawPolicy: without one the charts have
    /// no shader and the cut is not drawn ("Graphics Draw" says so).
    void onDraw(akGR::DrawContext& context, SelectionIterator selectedBegin, SelectionIterator selectedEnd,
                SelectionIterator candidateBegin, SelectionIterator candidateEnd,
                vx::Reference<akGR::DrawPolicy> policy) override;
    /// Every chart's geometry and texture is refreshed on the next frame.
    void onObjectTxnModified() override;

private:
    void drawCrossSection(akGR::Draw& draw);
    void emitCrossSection(akGR::Draw& draw, const vxLinear::ParamPlane& plane, int planeType);
    void onDebugChannel(akSupport::DebugCode code);
    void onPropertyModified(vx::Reference<const akSupport::Property> property, akSupport::PropertyModType kind);

    akDMD::SculptMesh* mSculptMesh;
    SculptMeshDrawGeom mGeometry;
    SculptMeshDrawShading mShading;
    /// The last cut's GPU mesh; it owns the cut's points and strips, so they
    /// live as long as any item drawing them.
    vx::Reference<akGR::Mesh> mCrossSection;
    /// Follows the session's "ak.sculpt.symmetry"; null without it.
    vx::Reference<akSupport::Property> mSymmetry;
};

}  // namespace akDMG
