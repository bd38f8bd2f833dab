/*
 * Turns an object's mesh into draw items, one shaded item per sub-mesh and, while the debug code
 * is on, one of edge lines. Each draw looks the mesh attribute up again and works on fresh copies,
 * to which missing normals and strips are added. Selection and candidate state reach the items
 * only as a colour and the active flag. Switching the debug code marks the draw modified, so that
 * the edge items come or go.
 */
#include "Framework/DataModel/gui/akDMGMeshDraw.h"

#include "Framework/DataModel/gui/snapping/factories/akDMGMeshSnapFactory.h"

#include "Components/Base/RuntimeBinding/vxRTBFunction.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshAdjacency.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshComputeNormals.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshTriStrip.h"
#include "Framework/DataModel/defn/Attributes/akDMDMesh.h"
#include "Framework/DataModel/defn/akDMDObject.h"
#include "Framework/Graphics/Materials/Shaders/akGRLambertShader.h"
#include "Framework/Graphics/akGRDraw.h"
#include "Framework/Graphics/akGRDrawPolicy.h"
#include "Framework/Support/akSupportDebug.h"

namespace akDMG {

namespace {

vxUtil::Color meshStateColor(bool selected, bool candidate)
{
    // Selected is tested first, so for a selected mesh being a candidate too only raises the alpha
    // from 82 to 102.
    if (selected)
        return vxUtil::Color{240 / 255.0f, 100 / 255.0f, 165 / 255.0f, (candidate ? 102 : 82) / 255.0f};
    if (candidate)
        return vxUtil::Color{1, 1, 1, 10 / 255.0f};
    return vxUtil::Color{0.5f, 0.5f, 0.7f, 0.2f};
}

/// The copy's triangle edges as lines: (a, b), (b, c), (c, a) per triangle.
void addTriangleEdgeLines(vxGeom::CompactMesh& mesh)
{
    const int triangles = mesh.getNumTriangles();
    mesh.resizeLineArray(3 * triangles);
    const vxGeom::MeshTriangle* corners = mesh.getTriangles();
    vxGeom::MeshLine* lines = mesh.getLines();
    for (int t = 0; t < triangles; ++t)
        for (int e = 0; e < 3; ++e)
            lines[3 * t + e] = vxGeom::MeshLine{{corners[t].mV[e], corners[t].mV[(e + 1) % 3]}};
}

}  // namespace

MeshDraw::MeshDraw(DocumentDraw* documentDraw, akDMD::Mesh* mesh) : ObjectDraw(documentDraw, mesh->owner())
{
    akSupport::Debug::getInstance().sigCodeChanged.addCallback(
        new vxRTB::FunctionArgMember<akSupport::DebugCode, MeshDraw>(this, &MeshDraw::onDebugCodeChanged),
        mSignalClient);
}

void MeshDraw::onDebugCodeChanged(akSupport::DebugCode code)
{
    // The signal reports other codes as well; those must not cause a redraw.
    if (code == akSupport::kDebugDrawTopoMeshEdges)
        setModified();
}

SelectionItem MeshDraw::onGetSubObjectItem(const akGR::HitRecord&) const
{
    // Looked up anew rather than kept from the constructor, and possibly null, which gives an item
    // made from a null object.
    akDMD::Mesh* mesh = getObject()->findAttribute<akDMD::Mesh>();
    return SelectionItem(mesh ? mesh->owner() : nullptr);
}

vx::Reference<SnapItemFactory> MeshDraw::onCreateSnapItemFactory(const akGR::HitRecord&) const
{
    return new MeshSnapFactory(getObject()->findAttribute<akDMD::Mesh>());
}

void MeshDraw::onDraw(akGR::DrawContext& context, SelectionIterator selectedBegin, SelectionIterator selectedEnd,
                      SelectionIterator candidateBegin, SelectionIterator candidateEnd, vx::Reference<akGR::DrawPolicy>)
{
    akDMD::Mesh* mesh = getObject()->findAttribute<akDMD::Mesh>();
    akGR::Draw draw(context, this, false);
    draw.setDebugString("Mesh");
    if (!mesh || !mesh->visible())
        return;
    // Only whether the ranges are empty counts; what they hold is not looked at, as the state
    // applies to the whole mesh.
    const bool selected = selectedBegin != selectedEnd;
    const bool candidate = candidateBegin != candidateEnd;
    const bool edges = akSupport::Debug::getInstance().isEnabled(akSupport::kDebugDrawTopoMeshEdges);
    for (int i = 0; i < mesh->numSubMeshes(); ++i) {
        // Normals, strips and edge lines are all written into this copy, so it has to come before
        // any of those steps.
        vx::Reference<vxGeom::CompactMesh> copy(new vxGeom::CompactMesh);
        *copy = *mesh->getSubMesh(i);
        if (!copy->getNormals())
            vxGeom::meshComputeNormals(*copy);
        // Strips that the mesh already carries are kept. Otherwise the triangle adjacency is built
        // first, since the strip builder takes it as input.
        if (!copy->getNumTriStrips()) {
            vxGeom::MeshAdjTris adjacency;
            vxGeom::meshAdjTris(*copy, adjacency);
            vxGeom::MeshTriStrip(*copy, adjacency).computeStrips(128, false);
        }
        draw.setLabel(i);
        draw.setType(0);
        draw.setDepthInteraction(akGR::kDepthTested);
        draw.setMesh(copy);
        draw.setDrawable(true);
        draw.setSubItem(true);
        draw.setActive(selected || candidate);
        draw.setColor(meshStateColor(selected, candidate));
        draw.setMaterial(nullptr);
        vx::Reference<akGR::LambertShader> shader(new akGR::LambertShader);
        shader->mDiffuse.mValue = vxUtil::Color{0.67f, 0.67f, 0.67f, 1.0f};
        draw.setShader(shader);
        // Set again for each sub-mesh, because the edge item of the one before turned it off on
        // the same `draw`.
        draw.setPickable(true);
        draw.emit();
        // Cleared so that the edge lines, emitted through the same `draw`, do not take over the
        // Lambert shader.
        draw.setShader(nullptr);
        if (edges) {
            // The lines are made only after the shaded item has been emitted, and only when
            // wanted. The edge item sets no label, type or depth interaction of its own and goes
            // out with those set above.
            addTriangleEdgeLines(*copy);
            draw.setMaterial(nullptr);
            draw.setPickable(false);
            draw.setColor(vxUtil::Color{0.2f, 0.1f, 0.0f, 0.1f});
            draw.setMesh(copy, false);
            draw.emit();
        }
    }
}

}  // namespace akDMG
