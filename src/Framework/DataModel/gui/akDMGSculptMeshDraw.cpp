/*
 * Puts the sculpt mesh on screen and ties it to the document view. Start-up registers two
 * callbacks: one gives document draws a factory and a default policy, the other prepares chart
 * textures when a document is restored. In a frame, onDraw takes each chart's shader from the
 * shading part and its GPU mesh from the geometry part, emits one item per chart, then adds
 * diagnostic lines and at most one plane cut. Transactions, debug codes and the symmetry property
 * draw nothing themselves: they mark state as stale or ask for a redraw, and the next onDraw picks
 * that up.
 */
#include "Framework/DataModel/gui/akDMGSculptMeshDraw.h"

#include "Components/Base/Linear/vxLinearPlane.h"
#include "Components/Base/Linear/vxLinearTolerance.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Geometry/defn/mesh/vxGeomPointMesh.h"
#include "Framework/DataModel/defn/akDMDDocumentMessages.h"
#include "Framework/DataModel/defn/akDMDFirstTime.h"
#include "Framework/DataModel/defn/akDMDObject.h"
#include "Framework/DataModel/gui/akDMGDocumentDraw.h"
#include "Framework/DataModel/gui/akDMGPrepareTextures.h"
#include "Framework/DataModel/gui/akDMGSculptMeshDrawPolicy.h"
#include "Framework/Graphics/akGRDraw.h"
#include "Framework/Graphics/akGRDrawSystem.h"
#include "Framework/Support/Properties/akSupportPropertyAccess.h"
#include "Framework/Support/Properties/akSupportPropertySet.h"
#include "Framework/Support/akSupportBroadcaster.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Support/akSupportDebug.h"
#include "Modules/Sculpt/dataModel/alg/akDMAFindSculptMesh.h"
#include "Modules/Sculpt/dataModel/defn/akDMDSculptMesh.h"
#include "Modules/Sculpt/dataModel/defn/akDMDSculptMeshClass.h"
#include "Modules/Sculpt/geom/akSCPMesh.h"
#include "Modules/Sculpt/geom/akSCPPixelClones.h"
#include "Modules/Sculpt/geom/alg/akSCPChartMeshes.h"
#include "Modules/Sculpt/geom/alg/akSCPSculptMeshPlaneIntersector.h"

#include <memory>

namespace akDMG {
namespace {

bool s_sculptDrawFirstTime = true;

void saySculptDrawContractBroken(const char* what)
{
    akSupport::Debug::getInstance().print_(akSupport::kDebugGraphicsDraw, "SculptMeshDraw: %s\n", what);
}

bool debugOn(akSupport::DebugCode code)
{
    return akSupport::Debug::getInstance().isEnabled(code);
}

/// A cut of the mesh with a plane as a GPU mesh of line strips, owning the
/// points and strips its keys point at.
class CrossSectionMesh : public akGR::Mesh {
public:
    // Takes ownership of `points`, which must come from new[], as the unique_ptr frees it with
    // delete[]. The vertices are read as packed floats, three each, so 100 points give a key of
    // 100 * 3 * 4 = 1200 bytes.
    CrossSectionMesh(akSCP::Vertex* points, int count, std::unique_ptr<vxGeom::MeshSequenceShort> strips)
        : mPoints(points), mStrips(std::move(strips))
    {
        mNumVertices = count;
        akGR::VertexAttributeKey key = akGR::VertexAttributeKey::create(
            reinterpret_cast<const float*>(mPoints.get()), static_cast<unsigned long>(count) * 3 * sizeof(float));
        addBuffer(new akGR::VertexAttributeBuffer(
            key, new akGR::VertexAttribute(vxGeom::PointMesh::VerticesName, 3, akGR::VertexAttribute::kPositions)));
        setLineStrips(akGR::MeshSequenceKey::create(mStrips.get()));
    }

private:
    std::unique_ptr<akSCP::Vertex[]> mPoints;
    std::unique_ptr<vxGeom::MeshSequenceShort> mStrips;
};

/// Each vertex of the chart joined to the point 0.02 along its normal.
vx::Reference<vxGeom::CompactMesh> chartNormalsAsLines(const akSCP::Chart& chart)
{
    // Points 0 to n - 1 are the vertices and n to 2n - 1 the tips. With n = 3 the strips are (0,
    // 3), (1, 4) and (2, 5), each of length 2. A vertex at (1, 2, 3) with normal (0, 0, 1) gets
    // its tip at (1, 2, 3.02).
    const int n = chart.mNumVertices;
    vx::Reference<vxGeom::CompactMesh> mesh(new vxGeom::CompactMesh);
    mesh->resizeVertexArray(2 * n);
    vxGeom::MeshVertex* points = mesh->getVertices();
    for (int i = 0; i < n; ++i) {
        const akSCP::Vertex& p = chart.mVertexData[i];
        const akSCP::Normal& normal = chart.mNormalData[i];
        points[i] = {p.mX, p.mY, p.mZ};
        points[n + i] = {p.mX + 0.02f * normal.mX, p.mY + 0.02f * normal.mY, p.mZ + 0.02f * normal.mZ};
    }
    mesh->resizeLineStripArrays(2 * n, n);
    for (int i = 0; i < n; ++i) {
        mesh->getLineStripPoints()[2 * i] = i;
        mesh->getLineStripPoints()[2 * i + 1] = n + i;
        mesh->getLineStripLengths()[i] = 2;
    }
    return mesh;
}

/// The look of the diagnostic line items: scene geometry, not pickable.
void diagnosticItem(akGR::Draw& draw, const char* name)
{
    // The same draw object is reused from item to item, so what a chart or an earlier diagnostic
    // left behind is set again here. Colour is not included: the caller sets it or keeps the last
    // one.
    draw.setGeometry(nullptr);
    draw.setDebugString(name);
    draw.setType(0);
    draw.setDepthInteraction(akGR::kDepthTested);
    draw.setActive(false);
    draw.setSubItem(false);
    draw.setPickable(false);
}

ObjectDraw* createSculptMeshDraw(DocumentDraw* documentDraw, akDMD::Object* object)
{
    // The first sculpt mesh among the attributes is the one drawn; an object without one gets no
    // draw at all.
    for (akDMD::Attribute* attribute : object->getAttributes())
        if (auto* sculptMesh = dynamic_cast<akDMD::SculptMesh*>(attribute))
            return new SculptMeshDraw(documentDraw, sculptMesh);
    saySculptDrawContractBroken("a sculpt object without a sculpt mesh is not drawn");
    return nullptr;
}

void onRegisterSculptMeshDraw(RegisterObjectDrawMsg& message)
{
    // The two registrations have different keys: the factory goes by the object's class, the
    // policy by the type of the draw which that factory makes.
    message.documentDraw().setDrawFactory(typeid(akDMD::SculptMeshClass), createSculptMeshDraw);
    message.documentDraw().setDrawPolicy(typeid(SculptMeshDraw), new DefaultSculptMeshDrawPolicy);
}

}  // namespace

void initializeSculptMesh()
{
    // A null broadcaster means there is nothing to register now, which keeps the callbacks from
    // being added twice.
    akSupport::Broadcaster* broadcaster = akDMD::firstTimeBroadcaster(s_sculptDrawFirstTime);
    if (!broadcaster)
        return;
    broadcaster->getSignal<RegisterObjectDrawMsg>(0).addCallback(
        new vxRTB::FunctionArgGlobal<RegisterObjectDrawMsg&>(onRegisterSculptMeshDraw));
    broadcaster->getSignal<akDMD::DocumentRestoredMsg>(0).addCallback(
        new vxRTB::FunctionArgGlobal<akDMD::DocumentRestoredMsg&>(sculptPrepareDocument));
}

void sculptPrepareDocument(akDMD::DocumentRestoredMsg&)
{
    akDMD::SculptMesh* sculptMesh = akDMA::findSculptMesh();
    // Textures that have clones were prepared before.
    if (!sculptMesh || akSCP::havePixelClones(*sculptMesh->mesh()))
        return;
    akSupport::ci().get<akGR::DrawSystem>()->initialize();
    prepareTextures(sculptMesh);
}

// The geometry and shading parts each listen to the mesh themselves, so its modifications reach
// them without passing through this class.
SculptMeshDraw::SculptMeshDraw(DocumentDraw* documentDraw, akDMD::SculptMesh* sculptMesh)
    : ObjectDraw(documentDraw, sculptMesh->owner()),
      mSculptMesh(sculptMesh),
      mGeometry(*sculptMesh->mesh()),
      mShading(*sculptMesh->mesh())
{
    akSupport::Debug::getInstance().sigCodeChanged.addCallback(
        new vxRTB::FunctionArgMember<akSupport::DebugCode, SculptMeshDraw>(this, &SculptMeshDraw::onDebugChannel),
        mSignalClient);
    const akSupport::PropertySet* properties = akSupport::ci().get<akSupport::PropertySet>();
    vx::Reference<akSupport::Property> symmetry =
        properties ? properties->find("ak.sculpt.symmetry") : vx::Reference<akSupport::Property>();
    // Without a property set, or without this property in it, mSymmetry stays null and only the
    // debug codes can turn on a cut.
    if (!symmetry)
        return;
    mSymmetry = symmetry->cloneUnTxd();
    mSymmetry->sigModified.addCallback(
        new vxRTB::Function2ArgsMember<vx::Reference<const akSupport::Property>, akSupport::PropertyModType,
                                       SculptMeshDraw>(this, &SculptMeshDraw::onPropertyModified),
        mSignalClient);
}

SculptMeshDraw::~SculptMeshDraw() = default;

void SculptMeshDraw::onDraw(akGR::DrawContext& context, SelectionIterator, SelectionIterator, SelectionIterator,
                            SelectionIterator, vx::Reference<akGR::DrawPolicy> policy)
{
    const akSCP::Mesh& mesh = *mSculptMesh->mesh();
    auto* sculptPolicy = dynamic_cast<SculptMeshDrawPolicy*>(policy.get());
    if (!sculptPolicy)
        saySculptDrawContractBroken("no sculpt draw policy: charts unshaded, no cut");

    // One draw object serves the whole frame; a setting holds for the items that follow until it
    // is changed.
    akGR::Draw draw(context, this, false);
    draw.setType(0);
    draw.setDepthInteraction(akGR::kDepthTested);
    draw.setDrawable(true);
    draw.setDebugString("SculptMesh");
    draw.setPickable(false);
    draw.setColor(0, 1, 0, 1);
    for (const akSCP::Chart* chart : mesh.mCharts) {
        mShading.apply(draw, chart, policy);
        draw.setGeometry(mGeometry.getMesh(chart));
        draw.emit();
        // In flat colouring, apply sets a colour but no shader. Resetting both here keeps one
        // chart's look from carrying over to the next chart or to the diagnostic lines.
        draw.setShader(nullptr);
        draw.setMaterial(nullptr);
    }

    if (debugOn(akSupport::kDebugDrawSculptMeshEdges)) {
        diagnosticItem(draw, "Sculpt Mesh Edges");
        draw.setColor(0.05f, 0, 0, 1);
        for (const akSCP::Chart* chart : mesh.mCharts) {
            draw.setMesh(akSCP::chartToCompactMeshAsLines(*chart));
            draw.emit();
        }
    } else if (debugOn(akSupport::kDebugDrawSculptChartColoring)) {
        diagnosticItem(draw, "Sculpt Mesh Chart Boundaries");
        draw.setColor(0, 0, 0, 1);
        for (const akSCP::Chart* chart : mesh.mCharts) {
            draw.setMesh(akSCP::chartBoundaryToCompactMesh(*chart));
            draw.emit();
        }
    }
    if (debugOn(akSupport::kDebugDrawMeshVertexNormals)) {
        diagnosticItem(draw, "Sculpt Mesh vertex Normals");
        for (const akSCP::Chart* chart : mesh.mCharts) {
            // An empty chart would give a line mesh with neither points nor strips.
            if (chart->mNumVertices < 1)
                continue;
            draw.setMesh(chartNormalsAsLines(*chart));
            draw.emit();
        }
    }
    if (sculptPolicy && sculptPolicy->symmetryPlaneIntersection())
        drawCrossSection(draw);
}

void SculptMeshDraw::drawCrossSection(akGR::Draw& draw)
{
    // The first test that holds wins, so with symmetry on the codes for y = 0 and z = 0 have no
    // effect. Each plane goes through the origin, and its type names the two axes that span it:
    // normal x goes with PlaneYZ.
    const vxLinear::Point origin(0, 0, 0);
    if ((mSymmetry && akSupport::get<bool>(mSymmetry)) || debugOn(akSupport::kDebugDrawXSectionBoxCenter))
        emitCrossSection(draw, vxLinear::ParamPlane(origin, vxLinear::Normal::x, vxLinear::Vector::y,
                                                    vxLinear::Vector::z, false),
                         akSCP::SculptMeshPlaneIntersector::PlaneYZ);
    else if (debugOn(akSupport::kDebugDrawYSectionBoxCenter))
        emitCrossSection(draw, vxLinear::ParamPlane(origin, vxLinear::Normal::y, vxLinear::Vector::x,
                                                    vxLinear::Vector::z, false),
                         akSCP::SculptMeshPlaneIntersector::PlaneXZ);
    else if (debugOn(akSupport::kDebugDrawZSectionBoxCenter))
        emitCrossSection(draw, vxLinear::ParamPlane(origin, vxLinear::Normal::z, vxLinear::Vector::x,
                                                    vxLinear::Vector::y, false),
                         akSCP::SculptMeshPlaneIntersector::PlaneXY);
}

void SculptMeshDraw::emitCrossSection(akGR::Draw& draw, const vxLinear::ParamPlane& plane, int planeType)
{
    // `planeType` has to be a SculptMeshPlaneIntersector::PlaneType value that describes `plane`,
    // as it is cast back to that enum for the cut.
    diagnosticItem(draw, "Sculpt Cross Section");
    draw.setColor(10 / 255.0f, 116 / 255.0f, 186 / 255.0f, 40 / 255.0f);
    akSCP::SculptMeshPlaneIntersector cut(*mSculptMesh->mesh(), vxLinear::epsilonTolFlt, vxLinear::epsilonTolFlt);
    // The intersector fills in the pointer, the count and the strips. Ownership of the points then
    // passes to the CrossSectionMesh, so they are not freed here.
    akSCP::Vertex* points = nullptr;
    int count = 0;
    auto strips = std::make_unique<vxGeom::MeshSequenceShort>();
    cut(plane, akSCP::SculptMeshPlaneIntersector::PlaneType(planeType), points, count, *strips);
    // The previous cut's points stay with its mesh for as long as an item
    // still draws it.
    mCrossSection = new CrossSectionMesh(points, count, std::move(strips));
    draw.setGeometry(mCrossSection);
    draw.emit();
}

void SculptMeshDraw::onObjectTxnModified()
{
    // Every chart is marked, because this call does not say which ones the transaction touched.
    // The uploads wait until onDraw calls apply and getMesh.
    mGeometry.modified();
    mShading.modified();
}

void SculptMeshDraw::onDebugChannel(akSupport::DebugCode code)
{
    if (code == akSupport::kDebugAltDiagonalAlg) {
        // The strips depend on the diagonal, so each chart's strips are cleared after the switch.
        // Marking the geometry then makes getMesh fetch them again; the textures do not depend on
        // the diagonal and stay unmarked.
        akSCP::toggleAltDiag();
        for (akSCP::Chart* chart : mSculptMesh->mesh()->mCharts)
            chart->clearTriStrips();
        mGeometry.modified();
        setModified();
    } else if (code >= akSupport::kDebugDrawSculptMeshEdges && code <= akSupport::kDebugDrawSculptChartColoring) {
        // These codes are read afresh during drawing, so a redraw is enough. The range test relies
        // on the codes from edges to chart colouring staying contiguous in the enum.
        setModified();
    }
}

void SculptMeshDraw::onPropertyModified(vx::Reference<const akSupport::Property>, akSupport::PropertyModType)
{
    // The new value is not needed here, since drawCrossSection reads mSymmetry when it draws.
    setModified();
}

}  // namespace akDMG
