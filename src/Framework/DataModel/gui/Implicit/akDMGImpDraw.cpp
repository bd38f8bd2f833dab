/*
 * Turns the body's tessellation into draw items, rebuilding everything on each onDraw. Control
 * runs from clearResources through tessellationMesh, which picks the mesh and completes it, to
 * makeVertexBuffers and then stripGeometry, which needs the buffers already in place. The resource
 * keys are created from arrays that mMesh and the strip members own, so those owners stay alive
 * between draws and are let go only after the keys are cleared. Changes of the tessellation or of
 * the two debug codes don't draw by themselves; they call setModified.
 */
#include "Framework/DataModel/gui/Implicit/akDMGImpDraw.h"

#include "Components/Base/RuntimeBinding/vxRTBFunction.h"
#include "Components/Base/Utility/vxUtilColor.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshAdjacency.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshComputeNormals.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshReverseWinding.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshTriStrip.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshAttributes.h"
#include "Framework/DataModel/defn/akDMDModification.h"
#include "Framework/DataModel/defn/akDMDObject.h"
#include "Framework/DataModel/gui/Implicit/akGRImplicitShader.h"
#include "Framework/Graphics/Materials/Shaders/akGRVertexColorShader.h"
#include "Framework/Graphics/akGRDraw.h"
#include "Framework/Support/akSupportDebug.h"
#include "Framework/Support/akSupportDebugPrint.h"
#include "Modules/Implicit/dataModel/defn/akDMDImpTessellation.h"
#include "Modules/Implicit/geom/akIMPSegmentLabeling.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeleton.h"

#include <cmath>

namespace akDMG {

namespace {

// Goes to the draw item, while kImpShaderColor goes to the shader's own uniform; changing one
// leaves the other as it is.
const vxUtil::Color kImpSurfaceItemColor{0.5f, 0.5f, 0.7f, 1.0f};
const vxUtil::Color kImpShaderColor{0.46f, 0.44f, 0.40f, 1.0f};
const vxUtil::Color kImpEdgeColor{0.2f, 0.1f, 0.0f, 0.1f};
// Degrees of hue between neighbouring skeleton segments in the affinity view.
constexpr int kImpSegmentHueStep = 47;
constexpr int kImpStripLimit = 512;
// 16-bit strip indices: a larger mesh (only the affinity view's full
// tessellation can be) is drawn from the mesh itself, which the render
// engine splits.
constexpr int kImpMaxStripVertices = 65535;

bool impDebugOn(akSupport::DebugCode code)
{
    return akSupport::Debug::getInstance().isEnabled(code);
}

// The mesh's vertices coloured by the skeleton segment that owns them.
void colourBySegment(vxGeom::CompactMesh& mesh)
{
    // Labels are stored as floats, one per vertex. Without them the function returns before it
    // writes a colour.
    const vxGeom::MeshAttributes* segments = mesh.getAttributes(akIMP::segmentLabelingAttribName());
    mesh.allocColourArray();
    vxGeom::MeshColour* colours = mesh.getColours();
    if (!segments || !colours)
        return;
    const float* segment = segments->getData();
    for (int v = 0; v < mesh.getNumVertices(); ++v) {
        vxUtil::HSV hsv;
        // The modulo keeps the hue below 360: segment 1 gets 47, segment 8 gets 376 % 360 = 16. As
        // 47 and 360 share no factor, hues repeat only after 360 segments.
        hsv.hue = float(int(segment[v] * kImpSegmentHueStep) % 360);
        hsv.saturation = 1;
        hsv.value = 0.75f;
        vxUtil::Color rgb;
        vxUtil::HSVtoRGB(hsv, rgb);
        const float rgba[4] = {rgb.red, rgb.green, rgb.blue, 1};
        colours[v].set(rgba);
    }
}

// Wraps one of the mesh's float arrays without building an array of its own, and returns with the
// key locked; releaseImpBuffer is the counterpart that unlocks it.
vx::Reference<akGR::VertexAttributeBuffer> impVertexBuffer(const vxString::CString& name, akGR::VertexAttribute::ID id,
                                                           const float* array, int components, int count)
{
    // The size is in bytes and the cast makes the product unsigned long: 3 components for 1000
    // vertices give 3 * 1000 * 4 = 12000.
    akGR::VertexAttributeKey key =
        akGR::VertexAttributeKey::create(array, static_cast<unsigned long>(components) * count * sizeof(float));
    key.lockResource();
    return new akGR::VertexAttributeBuffer(key, new akGR::VertexAttribute(name, components, id));
}

// Undoes impVertexBuffer: unlocks the key, clears its resource, then drops the reference. A null
// buffer is accepted, so it can run before anything was built.
void releaseImpBuffer(vx::Reference<akGR::VertexAttributeBuffer>& buffer)
{
    if (buffer && buffer->getKey().hasData()) {
        buffer->getKey().unlockResource();
        buffer->getKey().clearResource();
    }
    buffer = nullptr;
}

void releaseImpStripKey(akGR::MeshSequenceKey& key)
{
    if (key.hasData()) {
        key.unlockResource();
        key.clearResource();
    }
    // A fresh key makes hasData the test for whether there is something to release, so a second
    // call doesn't unlock twice.
    key = akGR::MeshSequenceKey();
}

}  // namespace

// The base class gets the skeleton's owner, so the other methods look attributes up through
// getObject() and no skeleton pointer is kept.
ImpDraw::ImpDraw(DocumentDraw* documentDraw, akDMD::Skeleton* skeleton) : ObjectDraw(documentDraw, skeleton->owner())
{
    akSupport::Debug::getInstance().sigCodeChanged.addCallback(
        new vxRTB::FunctionArgMember<akSupport::DebugCode, ImpDraw>(this, &ImpDraw::onDebugCodeChanged), mDebugClient);
}

ImpDraw::~ImpDraw()
{
    // The keys are still locked from the last draw and have to be released while the mesh and
    // strips exist.
    clearResources();
}

void ImpDraw::onDebugCodeChanged(akSupport::DebugCode code)
{
    // These two codes are the ones that change what onDraw emits; other codes cause no redraw.
    if (code == akSupport::kDebugDrawSkeletonAffinity || code == akSupport::kDebugDrawTopoMeshEdges)
        setModified();
}

void ImpDraw::onObjectModified(const akDMD::Modification& modification)
{
    // The test is on the type of the modified attribute, not on the type of the modification, so
    // every kind of change to a tessellation counts.
    if (dynamic_cast<const akDMD::ImpTessellation*>(modification.getAttribute()))
        setModified();
}

SelectionItem ImpDraw::onGetSubObjectItem(const akGR::HitRecord&) const
{
    // The skeleton serves only as a condition: an object without one yields an empty item.
    const akDMD::Skeleton* skeleton = getObject()->findAttribute<akDMD::Skeleton>();
    return skeleton ? SelectionItem(getObject()) : SelectionItem();
}

// Chooses between the full tessellation, coloured by segment, and the current one, then adds what
// the strip path needs. A null mesh and a mesh without triangles both come back as null, so onDraw
// has one case to test.
vx::Reference<vxGeom::CompactMesh> ImpDraw::tessellationMesh(const akDMD::ImpTessellation& tessellation) const
{
    vx::Reference<vxGeom::CompactMesh> mesh;
    if (impDebugOn(akSupport::kDebugDrawSkeletonAffinity)) {
        mesh = tessellation.getFullTessellation(tessellation.suggestedGridSpacing(), true);
        if (mesh)
            colourBySegment(*mesh);
    } else {
        mesh = const_cast<akDMD::ImpTessellation&>(tessellation).get();
    }
    if (!mesh || mesh->getNumTriangles() == 0)
        return {};
    if (!mesh->getNormals())
        vxGeom::meshComputeNormals(*mesh);
    // Strips are built from triangle adjacency, and only when the mesh has none; stripGeometry
    // reads nothing but strips, so without this step it would produce an empty surface.
    if (mesh->getNumTriStrips() == 0) {
        vxGeom::MeshAdjTris adjacency;
        vxGeom::meshAdjTris(*mesh, adjacency);
        vxGeom::MeshTriStrip(*mesh, adjacency).computeStrips(kImpStripLimit, true);
    }
    return mesh;
}

void ImpDraw::makeVertexBuffers(const vxGeom::CompactMesh& mesh)
{
    const int n = mesh.getNumVertices();
    mPositions = impVertexBuffer(vxGeom::PointMesh::VerticesName, akGR::VertexAttribute::kPositions,
                                 mesh.getVerticesRaw(), 3, n);
    mNormals =
        impVertexBuffer(vxGeom::PointMesh::NormalsName, akGR::VertexAttribute::kNormals, mesh.getNormalsRaw(), 3, n);
    // mUVs stays null for a mesh without texture coordinates, as clearResources left it, and
    // stripGeometry then skips it.
    if (mesh.getUVsRaw())
        mUVs = impVertexBuffer(vxGeom::PointMesh::UVsName, akGR::VertexAttribute::kUVs, mesh.getUVsRaw(), 2, n);
}

// Copies the strips into 16-bit storage that the caller owns, because the key is created from that
// storage and must not outlive it. Call it after makeVertexBuffers, whose buffers it attaches, and
// with the old key already released, since the first statement frees the previous strips.
vx::Reference<akGR::Mesh> ImpDraw::stripGeometry(const vxGeom::CompactMesh& mesh,
                                                 std::unique_ptr<vxGeom::MeshSequenceShort>& strips,
                                                 akGR::MeshSequenceKey& key) const
{
    strips = std::make_unique<vxGeom::MeshSequenceShort>();
    strips->mPoints.resize(mesh.getNumTriStripPoints());
    // The narrowing loses nothing because onDraw comes here only with at most 65535 vertices, so
    // the highest index is 65534.
    for (int i = 0; i < mesh.getNumTriStripPoints(); ++i)
        strips->mPoints[i] = static_cast<unsigned short>(mesh.getTriStripPoints()[i]);
    strips->mLengths.resize(mesh.getNumTriStrips());
    for (int r = 0; r < mesh.getNumTriStrips(); ++r)
        strips->mLengths[r] = mesh.getTriStripLengths()[r];
    key = akGR::MeshSequenceKey::create(strips.get());
    key.lockResource();

    vx::Reference<akGR::Mesh> geometry(new akGR::Mesh);
    geometry->mNumVertices = mesh.getNumVertices();
    for (const vx::Reference<akGR::VertexAttributeBuffer>& buffer : {mPositions, mNormals, mUVs})
        if (buffer)
            geometry->addBuffer(buffer);
    geometry->setTriStrips(key);
    return geometry;
}

void ImpDraw::onDraw(akGR::DrawContext& context, SelectionIterator, SelectionIterator, SelectionIterator,
                     SelectionIterator, vx::Reference<akGR::DrawPolicy>)
{
    akGR::Draw draw(context, this, true);
    // Runs before the early returns, so a missing, suppressed or empty tessellation also lets go
    // of the previous draw's resources.
    clearResources();
    akDMD::ImpTessellation* tessellation = getObject()->findAttribute<akDMD::ImpTessellation>();
    if (!tessellation) {
        akSupport::DebugPrint print("ImpDraw::onDraw", akSupport::kDebugGraphicsDraw);
        print("the object has no body tessellation: nothing is drawn");
        return;
    }
    if (tessellation->isSupressed())
        return;
    mMesh = tessellationMesh(*tessellation);
    if (!mMesh)
        return;

    const bool affinity = impDebugOn(akSupport::kDebugDrawSkeletonAffinity);
    // The segment colours need a shader that reads vertex colours; in all other cases the
    // single-colour surface shader is used.
    if (affinity && mMesh->getColours())
        draw.setShader(new akGR::VertexColorShader);
    else {
        vx::Reference<akGR::ImplicitShader> shader(new akGR::ImplicitShader);
        shader->mColor.mValue = kImpShaderColor;
        draw.setShader(shader);
    }
    draw.setDebugString("IsoSurface");
    draw.setType(0);
    draw.setDepthInteraction(akGR::kDepthTested);
    draw.setActive(false);
    draw.setSubItem(false);
    draw.setPickable(false);
    draw.setLabel(0);
    draw.setColor(kImpSurfaceItemColor);

    if (mMesh->getNumVertices() > kImpMaxStripVertices) {
        draw.setMesh(mMesh);
        draw.emit();
    } else {
        makeVertexBuffers(*mMesh);
        mSurface = stripGeometry(*mMesh, mStrips, mStripKey);
        draw.setGeometry(mSurface);
        draw.emit();
        // The affinity view is left out because it already shows the full tessellation.
        if (tessellation->isSymmetric() && !affinity) {
            // The winding is reversed on a copy, so mMesh keeps its own for the edge lines below.
            // The copy can go at the end of the block: its strips are copied into mMirrorStrips,
            // and the vertex buffers are those of mMesh.
            vx::Reference<vxGeom::CompactMesh> mirrored(new vxGeom::CompactMesh);
            *mirrored = *mMesh;
            vxGeom::meshReverseWinding(*mirrored, false);
            mMirror = stripGeometry(*mirrored, mMirrorStrips, mMirrorStripKey);
            draw.setGeometry(mMirror);
            draw.pushTransform();
            // A vertex at (2, 1, 0) lands at (-2, 1, 0). The negative scale also flips the facing
            // of each triangle, which the reversed winding cancels; otherwise ImplicitShader's
            // back-face culling would remove the outer side.
            draw.scale(-1, 1, 1);
            draw.emit();
            draw.popTransform();
        }
    }
    // The surface shader would otherwise stay set for the edge item.
    draw.setShader(nullptr);

    if (impDebugOn(akSupport::kDebugDrawTopoMeshEdges)) {
        const int triangles = mMesh->getNumTriangles();
        // Three lines per triangle, with no search for shared edges, so an edge between two
        // triangles is listed twice.
        mMesh->resizeLineArray(3 * triangles);
        vxGeom::MeshLine* lines = mMesh->getLines();
        for (int t = 0; t < triangles; ++t) {
            const vxGeom::MeshTriangle& tri = mMesh->getTriangles()[t];
            for (int e = 0; e < 3; ++e)
                lines[3 * t + e] = vxGeom::MeshLine{{tri[e], tri[(e + 1) % 3]}};
        }
        draw.setPickable(false);
        draw.setColor(kImpEdgeColor);
        draw.setMesh(mMesh, false);
        draw.emit();
    }
}

// Keys go first, then the geometries, and last the strips and the mesh whose arrays the keys were
// created from. Safe to repeat, as each step accepts what is already empty.
void ImpDraw::clearResources()
{
    releaseImpBuffer(mPositions);
    releaseImpBuffer(mNormals);
    releaseImpBuffer(mUVs);
    releaseImpStripKey(mStripKey);
    releaseImpStripKey(mMirrorStripKey);
    mSurface = nullptr;
    mMirror = nullptr;
    mStrips.reset();
    mMirrorStrips.reset();
    mMesh = nullptr;
}

}  // namespace akDMG
