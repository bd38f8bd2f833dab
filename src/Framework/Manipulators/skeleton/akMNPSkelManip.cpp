/*
 * Gives skeleton manipulators their picking, projection and x-ray drawing. The constructor finds
 * the skeleton and subscribes to its owner's changes; without a skeleton, mAnatomy and mJointQuad
 * stay null and the methods that draw or pick return early. A subclass picks with
 * intersectSkeleton, turns pixels into points with project, and calls drawVerts and drawSegs from
 * its own draw. Those two take their shaders from shader or shaderTex, which first have
 * updateDepthTarget create or resize the two depth maps the shaders sample. Camera changes move
 * the cameras of existing maps, and the destructor releases them.
 */
#include "Framework/Manipulators/skeleton/akMNPSkelManip.h"

#include "Components/Base/Linear/vxLinearIntersect.h"
#include "Components/Base/Linear/vxLinearTolerance.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshAdjacency.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshConcatenate.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshPrimitives.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshTriStrip.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshAdjTris.h"
#include "Components/Geometry/defn/spatial/vxGeomCamera.h"
#include "Framework/DataModel/defn/Attributes/akDMDCamera.h"
#include "Framework/DataModel/defn/akDMDObject.h"
#include "Framework/DataModel/gui/Implicit/akGRXrayShaders.h"
#include "Framework/Events/akEVMouseEvent.h"
#include "Framework/Graphics/Scene/akGRScene.h"
#include "Framework/Graphics/akGRDefault3DViewport.h"
#include "Framework/Graphics/akGRDraw.h"
#include "Framework/Graphics/akGRDrawSystem.h"
#include "Framework/Graphics/akGRTextureRenderTarget.h"
#include "Framework/PList/akPLSTConvert.h"
#include "Framework/Resources/akRESImageKeyAccessor.h"
#include "Framework/Resources/akRESLoader.h"
#include "Framework/Support/Properties/akSupportProperty.h"
#include "Framework/Support/Properties/akSupportPropertySet.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Support/akSupportDebugPrint.h"
#include "Framework/Support/akSupportDisplayUnits.h"
#include "Modules/Implicit/dataModel/alg/akDMAImpMeshIntersect.h"
#include "Modules/Skeleton/dataModel/alg/akDMASkeletonIntersect.h"

namespace akMNP {

namespace {

/// The session's display density; the platform's when the session lacks it.
double sessionPixelsPerInch()
{
    const akSupport::PropertySet* properties = akSupport::ci().get<akSupport::PropertySet>();
    vx::Reference<akSupport::Property> property = properties ? properties->find("ak.viewport.pixelsPerInch") : nullptr;
    if (property && property->get()) {
        // Starting from 0 sends a value that convert leaves untouched, like a zero or negative
        // one, on to the display's density. The result has to be positive because drags divide by
        // it.
        double ppi = 0;
        akPLST::convert(ppi, property->get());
        if (ppi > 0)
            return ppi;
    }
    akSupport::DebugPrint trace("SkelManip::SkelManip", akSupport::kDebugManips);
    trace("no session property \"ak.viewport.pixelsPerInch\": the display's density is used");
    return akSupport::getDisplayDPI();
}

/// A square of w by h image pixels in the plane x = 0, facing +x, stripped.
vx::Reference<vxGeom::CompactMesh> jointQuadMesh(int w, int h)
{
    vx::Reference<vxGeom::CompactMesh> quad = new vxGeom::CompactMesh;
    // Centred on the origin, so that drawVerts can turn and scale the square about the joint: a
    // width of 64 runs from -32 to 32.
    const float ys[2] = {-0.5f * float(w), 0.5f * float(w)};
    const float zs[2] = {-0.5f * float(h), 0.5f * float(h)};
    vxGeom::constructRectangle(ys, zs, 0.0f, 0, *quad, true);
    vxGeom::MeshAdjTris adjacency;
    vxGeom::meshAdjTris(*quad, adjacency);
    vxGeom::MeshTriStrip(*quad, adjacency).computeStrips(512, true);
    return quad;
}

/// Emits the item not pickable (joints and limbs are picked by
/// intersectSkeleton), then puts the draw's state back.
void emitUnpickable(akGR::Draw& draw, akGR::DepthInteraction previous)
{
    draw.setPickable(false);
    draw.emit();
    draw.setPickable(true);
    draw.setDebugString("");
    // The subclass goes on using the same draw, for icons for example, so the mesh and shader must
    // not carry over into its next emission.
    draw.setMesh(nullptr);
    draw.setShader(nullptr);
    draw.setDepthInteraction(previous);
}

}  // namespace

SkelManip::SkelManip(const char* jointImageName)
    : mSkeleton(akDMD::findSkeleton()), mPixelsPerInch(sessionPixelsPerInch())
{
    // Joint squares are sized in pixels and turned to the eye, so what is drawn depends on the
    // camera.
    setViewDependent(true);
    if (!mSkeleton) {
        // Called for its trace alone; the result is already known to be false.
        usable("SkelManip");
        return;
    }
    mAnatomy = std::make_unique<akDMA::SkelAnatomy>(mSkeleton);
    if (jointImageName) {
        mJointImage = imageKey(jointImageName);
        if (!mJointImage) {
            akSupport::DebugPrint trace("SkelManip::SkelManip", akSupport::kDebugManips);
            trace("no image \"%s\": joints are drawn as plain squares", jointImageName);
        }
        // Without an image the square is 0.3 inch on both sides: 48 by 48 at 160 pixels per inch.
        const int w = iconWidth(mJointImage);
        mJointQuad = jointQuadMesh(w, mJointImage ? mJointImage->ySize() : w);
    }
    const akDMD::Object* object = mSkeleton->owner();
    object->sigModified().addCallback(
        new vxRTB::FunctionArgMember<const akDMD::Modification&, SkelManip>(this, &SkelManip::objectModified),
        txnConnections());
    // The slot forwards to the virtual objectTxnModified, so a subclass's override runs on undo
    // and redo. Both callbacks hold this and are registered with txnConnections().
    object->sigTxnModified().addCallback(
        new vxRTB::FunctionArgMember<const akDMD::Object*, SkelManip>(this, &SkelManip::objectTxnModifiedSlot),
        txnConnections());
}

SkelManip::~SkelManip()
{
    // The draw system has the depth targets attached, so they must be detached before this object
    // goes.
    releaseDepthTargets();
}

bool SkelManip::usable(const char* what) const
{
    if (mSkeleton)
        return true;
    akSupport::DebugPrint trace(what, akSupport::kDebugManips);
    trace("the document has no skeleton: nothing done");
    return false;
}

const vxGeom::Camera* SkelManip::camera() const
{
    const akDMD::Camera* camera = akSupport::ci().get<akDMD::Camera>();
    return camera ? &camera->get() : nullptr;
}

void SkelManip::objectModified(const akDMD::Modification& modification)
{
    // The subclass hook runs before the redraw is asked for, so drawing sees the state it has
    // updated.
    onObjectModified(modification);
    redraw();
}

void SkelManip::objectTxnModified(const akDMD::Object*)
{
    sigVertexNominated.send(nullptr);
    redraw();
}

void SkelManip::onCameraChanged(vxGeom::Camera* camera)
{
    // Passing true moves the cameras of maps that already have the right size; without it they
    // would keep showing the body from the previous view.
    updateDepthTarget(true);
    Manipulator::onCameraChanged(camera);
}

void SkelManip::intersectSkeleton(const akEV::MouseEvent& event, Vertex** vertexOut, Segment** segmentOut) const
{
    // Results are cleared before any early return. Callers pass their own members here, so a
    // failed pick also wipes what they held from an earlier one.
    if (vertexOut)
        *vertexOut = nullptr;
    if (segmentOut)
        *segmentOut = nullptr;
    // Reset on each call, even one that looks for a joint alone, so segmentParam() has to be read
    // before the next pick.
    mSegmentParam = 0;
    const vxGeom::Camera* view = camera();
    if (!usable("SkelManip::intersectSkeleton") || !view)
        return;
    const vxLinear::Point2 q = event.getPosition().asPoint2();
    akDMA::SkeletonIntersect hit(*view, *mSkeleton);
    hit.testPixel(q);
    // The joint is tested for visibility by itself; a hidden joint does not stop the limb below
    // from being reported.
    if (vertexOut && hit.mVertex && akDMA::impMeshPointVisible(mSkeleton, mSkeleton->position(hit.mVertex)))
        *vertexOut = hit.mVertex;
    if (!segmentOut || !hit.mSegment)
        return;
    vxLinear::Line ray;
    view->getWorldSpaceRay(q, ray);
    bool ok = false;
    // Visibility is judged where the view ray passes the limb, not at the limb's ends, so a limb
    // partly hidden by the body can be picked where it shows. A limb parallel to the ray gives no
    // such point and is not picked.
    const vxLinear::Line limb(mSkeleton->position1(hit.mSegment), mSkeleton->position2(hit.mSegment));
    const vxLinear::Point nearest = vxLinear::intersect(limb, ray, ok, vxLinear::perpendicular2Tol);
    if (!ok || !akDMA::impMeshPointVisible(mSkeleton, nearest))
        return;
    *segmentOut = hit.mSegment;
    mSegmentParam = hit.mSegmentParam;
}

int SkelManip::getDominantAxis(const vx::vector<vxLinear::Line>& lines) const
{
    const vxGeom::Camera* view = camera();
    if (!view)
        return -1;
    const vxLinear::Point eye = view->getEyeLocation();
    int best = -1;
    double bestCos = 0;
    for (int i = 0; i < int(lines.size()); ++i) {
        const vxLinear::Normal toLine(lines[i].mOrigin - eye);
        const double c = vxLinear::dot(toLine, lines[i].mDirection);
        // Squaring ignores which way a line points: cosines of -0.9 and 0.5 compare as 0.81 and
        // 0.25, so the first wins. The strict test keeps the earlier line on a tie and passes over
        // a line exactly across the view, so an empty list or one with only such lines gives -1.
        if (c * c > bestCos) {
            bestCos = c * c;
            best = i;
        }
    }
    return best;
}

vxLinear::Line SkelManip::getDominantWorldAxis(const Vertex* vertex) const
{
    const vxLinear::Point p = mSkeleton->position(vertex);
    vx::vector<vxLinear::Line> axes;
    for (const vxLinear::Normal* axis : {&vxLinear::Normal::x, &vxLinear::Normal::y, &vxLinear::Normal::z})
        axes.push_back(vxLinear::Line(p, *axis));
    const int i = getDominantAxis(axes);
    // When no axis is chosen, as without a camera, the z axis stands in.
    return axes[i < 0 ? 2 : i];
}

vxLinear::Point SkelManip::project(const vxLinear::Point2& screenPoint, const vxLinear::Line& plane) const
{
    const vxGeom::Camera* view = camera();
    // With no camera the plane's own point comes back, which a drag started from that point reads
    // as no movement.
    if (!view)
        return plane.mOrigin;
    vxLinear::Line ray;
    view->getWorldSpaceRay(screenPoint, ray);
    bool ok = false;
    return vxLinear::intersect(ray, vxLinear::Plane(plane.mOrigin, plane.mDirection), ok, vxLinear::perpendicular2Tol);
}

void SkelManip::releaseDepthTargets()
{
    // mFrontDepth stands for the whole set: updateDepthTarget creates both maps, their textures
    // and both targets together, and this method drops them together.
    if (!mFrontDepth)
        return;
    // The targets leave the draw system while the references to them are still held. Without a
    // draw system the detaching is skipped, but the keys are released all the same.
    if (akGR::DrawSystem* drawSystem = akSupport::ci().get<akGR::DrawSystem>()) {
        drawSystem->detachRenderTarget(mFrontTarget);
        drawSystem->detachRenderTarget(mBackTarget);
    }
    mFrontTarget = nullptr;
    mBackTarget = nullptr;
    // Undoes the locks taken in updateDepthTarget, textures before the frame buffers they were
    // made from. Each unlock needs the key, so the keys are emptied only afterwards.
    mFrontDepthTexture.unlockResource();
    mBackDepthTexture.unlockResource();
    mFrontDepth.unlockResource();
    mBackDepth.unlockResource();
    mFrontDepthTexture = {};
    mBackDepthTexture = {};
    mFrontDepth = {};
    mBackDepth = {};
    mDepthWidth = mDepthHeight = 0;
}

void SkelManip::updateDepthTarget(bool cameraOnly)
{
    const vxGeom::Camera* view = camera();
    akGR::DrawSystem* drawSystem = akSupport::ci().get<akGR::DrawSystem>();
    if (!view || !drawSystem)
        return;
    // Works on a copy, so the document's camera keeps its full-size viewport. Halves are cut to
    // whole pixels: a view of 1025 by 769 gives maps of 512 by 384.
    vxGeom::Camera half = *view;
    vxGeom::Viewport viewport;
    half.getViewport(viewport);
    double width = 0, height = 0;
    viewport.getSize(width, height);
    const int w = int(width * 0.5);
    const int h = int(height * 0.5);
    viewport.setSize(w, h);
    half.setViewport(viewport);
    half.update();
    if (mFrontDepth) {
        if (w == mDepthWidth && h == mDepthHeight) {
            // At an unchanged size the maps are reused. Calls from shader and shaderTex pass false
            // and leave the cameras alone, as onCameraChanged has already moved them.
            if (cameraOnly)
                for (akGR::RenderTarget* target : {mFrontTarget.get(), mBackTarget.get()})
                    target->getViewports().front()->setCamera(half);
            return;
        }
        // Frame buffers are created at a given size, so a resized view needs a new set, and the
        // old one must be detached and unlocked first.
        releaseDepthTargets();
    }
    // A view less than two pixels wide or high halves to nothing. No maps are made then, and the
    // shaders are given empty texture keys until a later call finds a usable size.
    if (w <= 0 || h <= 0)
        return;
    vxRen::FBOInfo info;
    info.width = w;
    info.height = h;
    info.depth = true;
    info.depthAsTexture = true;
    mFrontDepth = drawSystem->createFBOKey(info);
    mBackDepth = drawSystem->createFBOKey(info);
    // These locks, and the two on the textures below, are paired with the unlocks in
    // releaseDepthTargets.
    mFrontDepth.lockResource();
    mBackDepth.lockResource();
    mFrontDepthTexture = vxKRCache::Key<akGR::FBOTextureKeyData>::create(mFrontDepth, vxRen::FBOTexture2D::kDepth);
    mBackDepthTexture = vxKRCache::Key<akGR::FBOTextureKeyData>::create(mBackDepth, vxRen::FBOTexture2D::kDepth);
    mFrontDepthTexture.lockResource();
    mBackDepthTexture.lockResource();
    mDepthWidth = w;
    mDepthHeight = h;

    vx::Reference<akGR::TextureRenderTarget> front = drawSystem->createTextureRenderTarget(mFrontDepth);
    vx::Reference<akGR::TextureRenderTarget> back = drawSystem->createTextureRenderTarget(mBackDepth);
    front->mName = vxString::IString(L"XrayDepthMapFront");
    back->mName = vxString::IString(L"XrayDepthMapBack");
    akGR::DrawSettings frontSettings, backSettings;
    // Everything is switched off first, so that the front map holds surfaces only and the back map
    // back faces only; the pair gives the shaders both sides of the body.
    frontSettings.disableAll();
    backSettings.disableAll();
    frontSettings.setEnabled(akGR::DrawSettings::kSurfaces, true);
    backSettings.setEnabled(akGR::DrawSettings::kBackFaces, true);
    for (akGR::TextureRenderTarget* target : {front.get(), back.get()}) {
        target->mClearColor = vxUtil::Color{1, 1, 1, 1};
        target->mClear = true;
        akGR::DrawSettings& settings = target == front.get() ? frontSettings : backSettings;
        settings.mShaderMapping = akGR::depthMapMapping;
        target->addViewport(new akGR::Default3DViewport(half, drawSystem->getActiveScene(), settings));
    }
    mFrontTarget = front;
    mBackTarget = back;
    drawSystem->attachRenderTarget(mBackTarget, true);
    drawSystem->attachRenderTarget(mFrontTarget, true);
}

vx::Reference<akGR::XrayShader> SkelManip::shader()
{
    // Has to come before the texture keys are read: it may replace the maps, and the shader would
    // otherwise be bound to released ones.
    updateDepthTarget(false);
    const vxGeom::Camera* view = camera();
    vx::Reference<akGR::XrayShader> made = new akGR::XrayShader(view ? *view : vxGeom::Camera());
    made->mFade.mFront.setSampler2DKey(mFrontDepthTexture);
    made->mFade.mBack.setSampler2DKey(mBackDepthTexture);
    return made;
}

vx::Reference<akGR::UVXrayShader> SkelManip::shaderTex()
{
    // As in shader, the maps are settled before their keys are bound. drawVerts comes here only
    // when mJointImage resolved.
    updateDepthTarget(false);
    const vxGeom::Camera* view = camera();
    vx::Reference<akGR::UVXrayShader> made = new akGR::UVXrayShader(view ? *view : vxGeom::Camera());
    made->mColorTex.setImageKey(mJointImage, false);
    made->mFade.mFront.setSampler2DKey(mFrontDepthTexture);
    made->mFade.mBack.setSampler2DKey(mBackDepthTexture);
    return made;
}

void SkelManip::drawVerts(akGR::Draw& draw)
{
    const vxGeom::Camera* view = camera();
    if (!mSkeleton || !mJointQuad || !view)
        return;
    draw.setDebugString("SkeletonVertex");
    const akGR::DepthInteraction previous = draw.setDepthInteraction(akGR::kDepthOnTop);
    vx::Reference<akGR::XrayShader> jointShader;
    // The textured shader needs a joint image; without one the same quad is drawn in plain white.
    if (mJointImage)
        jointShader = shaderTex();
    else
        jointShader = shader();
    jointShader->mColor.mValue = vxUtil::Color{1, 1, 1, 1};
    draw.setShader(jointShader);
    const vxLinear::Point eye = view->getEyeLocation();
    vx::vector<Vertex*> vertices;
    mSkeleton->vertices(vertices);
    vx::vector<vxLinear::AffineMatrix> placements;
    for (const Vertex* v : vertices) {
        if (!showVertex(v))
            continue;
        const vxLinear::Point p = mSkeleton->position(v);
        // The quad is measured in image pixels, so it is scaled by the world size of one pixel at
        // the joint's depth and keeps its size on screen at any distance. With s 0.01, a quad 64
        // wide covers 0.64 world units.
        const double s = view->pixelScaleForDepth(view->screenDepthAtPoint(p), 1.0);
        vxLinear::AffineMatrix m;
        // Each operation acts before those already held: scale, turn, place.
        m.translate(p.asVector());
        // jointQuadMesh builds the square facing +x, so turning x towards the eye makes it face
        // the viewer.
        m.rotate(vxLinear::Normal::x, vxLinear::Normal(eye - p));
        m.scale(s);
        placements.push_back(m);
    }
    // All the shown joints go into one mesh and are emitted once.
    draw.setMesh(meshInstance(*mJointQuad, placements));
    emitUnpickable(draw, previous);
}

void SkelManip::drawSegs(akGR::Draw& draw)
{
    if (!mSkeleton || !camera())
        return;
    draw.setDebugString("SkeletonSegment");
    const akGR::DepthInteraction previous = draw.setDepthInteraction(akGR::kDepthOnTop);
    vx::Reference<akGR::XrayShader> limbShader = shader();
    limbShader->mColor.mValue = vxUtil::Color{0.9f, 0.9f, 0.9f, 1.0f};
    draw.setShader(limbShader);
    draw.setColor(0.9f, 0.9f, 0.9f, 0.6f);
    vx::vector<Segment*> segments;
    mSkeleton->segments(segments);
    vx::Reference<vxGeom::CompactMesh> lines = new vxGeom::CompactMesh;
    // Each limb has two vertices of its own, not shared with its neighbours, so limb i uses
    // vertices 2i and 2i + 1.
    lines->resizeVertexArray(2 * int(segments.size()));
    lines->resizeLineArray(int(segments.size()));
    float* xyz = lines->getVerticesRaw();
    for (int i = 0; i < int(segments.size()); ++i) {
        for (int end = 0; end < 2; ++end) {
            const vxLinear::Point& p = end ? mSkeleton->position2(segments[i]) : mSkeleton->position1(segments[i]);
            // Three floats per vertex: for limb 3, end 1, the vertex is 7 and its coordinates
            // start at float 21.
            float* out = xyz + 3 * (2 * i + end);
            out[0] = float(p.mX);
            out[1] = float(p.mY);
            out[2] = float(p.mZ);
        }
        lines->getLines()[i] = vxGeom::MeshLine{{2 * i, 2 * i + 1}};
    }
    draw.setMesh(lines);
    emitUnpickable(draw, previous);
}

akRES::ImageKey SkelManip::imageKey(const char* name)
{
    const akRES::Loader* loader = akSupport::ci().get<akRES::Loader>();
    return loader ? loader->createImageKey(name, 0) : akRES::ImageKey();
}

int SkelManip::iconWidth(const akRES::ImageKey& image) const
{
    return image ? image->xSize() : int(0.3 * mPixelsPerInch);
}

void SkelManip::drawIcon(akGR::Draw& draw, const akRES::ImageKey& image, const vxLinear::Point& at) const
{
    // The shift to the icon's place is confined to this push and pop, so later emissions are not
    // moved.
    draw.pushTransform();
    draw.translate(at.mX, at.mY, 0);
    if (image) {
        draw.setSprite(image);
    } else {
        // The square is centred on the origin, which the translation has put at the icon's place.
        const double half = 0.5 * iconWidth(image);
        draw.setQuad(vxLinear::Range2d(-half, -half, half, half));
    }
    draw.emit();
    // Takes the sprite off the draw again, so that it does not stay for the caller's next
    // emission.
    draw.clearImageKey();
    draw.popTransform();
}

vx::Reference<vxGeom::CompactMesh> meshInstance(const vxGeom::CompactMesh& mesh,
                                                const vx::vector<vxLinear::AffineMatrix>& placements)
{
    // The placements hold the address of mesh, not a copy, so mesh has to outlive the
    // concatenation; the result is a new mesh that the caller holds by reference.
    vx::list<vxGeom::MeshPlacement> list;
    for (const vxLinear::AffineMatrix& m : placements)
        list.push_back(vxGeom::MeshPlacement(vxLinear::AffineMatrixFlt(m), &mesh));
    vx::Reference<vxGeom::CompactMesh> out = new vxGeom::CompactMesh;
    vxGeom::meshConcatenate(*out, list, nullptr, nullptr);
    return out;
}

}  // namespace akMNP
