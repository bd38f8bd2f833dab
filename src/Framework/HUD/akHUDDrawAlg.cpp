// akHUD::DrawAlg.
#include "Framework/HUD/akHUDDrawAlg.h"

#include "Components/Base/Linear/vxLinearAffineMatrix.h"
#include "Components/Base/Linear/vxLinearRange.h"
#include "Components/Geometry/defn/spatial/vxGeomEyeSpaceFrustum.h"
#include "Components/Geometry/defn/spatial/vxGeomViewport.h"
#include "Framework/Graphics/Scene/akGRDefault3DScene.h"
#include "Framework/Graphics/Scene/akGRSimpleScene.h"
#include "Framework/Graphics/akGRDefault3DViewport.h"
#include "Framework/Graphics/akGRDraw.h"
#include "Framework/Graphics/akGRDrawSystem.h"
#include "Framework/Graphics/akGRTextureRenderTarget.h"
#include "Framework/Graphics/akGRViewport.h"
#include "Framework/HUD/akHUDEmbeddedView2d.h"
#include "Framework/HUD/akHUDEmbeddedView3d.h"
#include "Framework/HUD/akHUDItemIterator.h"
#include "Framework/HUD/akHUDView3d.h"
#include "Framework/Support/akSupportDebug.h"
#include "Framework/Support/akSupportDebugPrint.h"

namespace akHUD {

using akSupport::DebugPrint;
using akSupport::kDebugHUDDraw;

namespace {

vxString::IString debugName(const Item* item)
{
    return vxString::IString(item->mName, vxString::UTF8);
}

// True as soon as one of the flags is set; an empty list answers false.
bool hasAny(const Item* item, std::initializer_list<Item::ModificationFlag> flags)
{
    for (Item::ModificationFlag flag : flags) {
        if (item->getModificationFlag(flag))
            return true;
    }
    return false;
}

/// The embedded 2D view, when the item is one that shows a view.
const EmbeddedView2d* showsView(const Item* item)
{
    // An embedded 2D view without a view answers null and is then drawn as an ordinary object.
    // Drawing and leaving an item both ask here, which keeps scene pushes and pops in balance.
    auto* embedded = dynamic_cast<const EmbeddedView2d*>(item);
    return embedded && embedded->view() ? embedded : nullptr;
}

/// Something under the item changed, so its offscreen texture is stale.
bool needsOffscreenRender(const Item* item)
{
    // AncestorModified is left out on purpose: a change above the item moves or clips where the
    // texture appears, not what is in it.
    return hasAny(item, {Item::SelfModified, Item::DescendantModified, Item::DescendantVisibilityChanged});
}

/// The plane transform in the x-y block, z unchanged.
vxLinear::AffineMatrix to3d(const vxLinear::AffineMatrix2& m)
{
    vxLinear::AffineMatrix result;
    result.m[0][0] = m.m[0][0];
    result.m[0][1] = m.m[0][1];
    result.m[1][0] = m.m[1][0];
    result.m[1][1] = m.m[1][1];
    // Translation sits in the last row, as points are row vectors: row 2 of the plane matrix
    // becomes row 3 here.
    result.m[3][0] = m.m[2][0];
    result.m[3][1] = m.m[2][1];
    return result;
}

}  // namespace

/// The scene stack of the draw pass: each drawn view pushes the scene its
/// items are emitted into, and leaving the view pops it.
class DrawAlg::DrawTraversalState : public ItemIterator::TraversalCallbacks {
public:
    explicit DrawTraversalState(akGR::DrawSystem* system) : mSystem(system) {}

    void pushScene(vx::Reference<akGR::Scene> scene)
    {
        // Activated before the move below, which leaves `scene` empty.
        mSystem->setActiveScene(scene);
        mScenes.push_back(std::move(scene));
    }
    /// An emptied stack leaves the active scene as it is.
    void popScene()
    {
        mScenes.pop_back();
        if (!mScenes.empty())
            mSystem->setActiveScene(mScenes.back());
    }

    void push(Item*) override {}
    /// Leaving an item pops as many scenes as drawing it pushed.
    void pop(Item* item) override
    {
        // An embedded 3D view pushed two scenes, its viewport's and its offscreen one, so it is
        // popped here and once more below as a View2d. Other views, and objects that show a view,
        // pushed one.
        if (dynamic_cast<EmbeddedView3d*>(item))
            popScene();
        if (dynamic_cast<View2d*>(item) || showsView(item))
            popScene();
    }

private:
    akGR::DrawSystem* mSystem;
    vx::vector<vx::Reference<akGR::Scene>> mScenes;
};

/// The render targets of one frame: a view's viewport goes to the target on
/// top, and a view with an offscreen target puts it on top for the views
/// below it. The view an embedded 2D view shows is the top of its own tree:
/// its viewport goes into its own texture with those of its sub-views, not
/// into the 3D view's buffer.
class DrawAlg::RasterTraversalState : public ItemIterator::TraversalCallbacks {
public:
    // The main target lies at the bottom, so there is a target on top for the first view.
    explicit RasterTraversalState(DrawAlg& alg) : mAlg(alg) { mTargets.push_back(alg.mMainTarget); }

    void push(Item* item) override
    {
        auto* view = dynamic_cast<View2d*>(item);
        if (!view)
            return;
        DrawData* data = mAlg.findDrawData(view);
        // An offscreen target on a view that is not an embedded 3D view means an embedded 2D view
        // shows it. The difference decides whether the view's own viewport goes into the texture
        // or into the target outside it.
        const bool shownOnMesh = data->offscreenTarget && !dynamic_cast<EmbeddedView3d*>(view);
        if (data->offscreenTarget) {
            // In front of the targets that sample its texture.
            if (needsOffscreenRender(view))
                mAlg.mDrawSystem->attachRenderTarget(data->offscreenTarget, true);
            if (shownOnMesh)
                mTargets.push_back(data->offscreenTarget);
        }
        // An embedded 3D view's own viewport shows the textured rectangle, so it goes to the outer
        // target; its texture is put on top only afterwards, for what lies below. Remembering the
        // target lets the viewport be taken off again next frame.
        data->target = mTargets.back();
        data->target->addViewport(data->viewport.get());
        if (data->offscreenTarget && !shownOnMesh)
            mTargets.push_back(data->offscreenTarget);
    }
    // Undoes the one push a view with an offscreen target made, so that target must not appear or
    // vanish during the traversal.
    void pop(Item* item) override
    {
        auto* view = dynamic_cast<View2d*>(item);
        if (view && mAlg.findDrawData(view)->offscreenTarget)
            mTargets.pop_back();
    }

private:
    DrawAlg& mAlg;
    vx::vector<vx::Reference<akGR::RenderTarget>> mTargets;
};

DrawAlg::DrawData::DrawData(const View2d* view, vx::Reference<akGR::Viewport> viewport, vxRTB::Connection* connection)
    : view(view), viewport(std::move(viewport)), connection(connection)
{
    // `this->` is needed: the parameter of the same name has already been moved from.
    this->viewport->mName = debugName(view);
    this->viewport->getScene()->setDebugString(debugName(view));
}

DrawAlg::DrawData::~DrawData() = default;

DrawAlg::DrawAlg(akGR::DrawSystem* system)
    : mDrawSystem(system), mDrawID(system->allocateID()), mDrawState(new DrawTraversalState(system))
{
    mDrawSystem->sigPreDraw.addCallback(new vxRTB::FunctionVoidMember<DrawAlg>(this, &DrawAlg::onPreDraw), *this);
    mDrawSystem->sigPostDraw.addCallback(new vxRTB::FunctionVoidMember<DrawAlg>(this, &DrawAlg::onPostDraw), *this);
    mMainTarget = mDrawSystem->createRenderTarget();
    mMainTarget->mName = vxString::IString("HUD Draw Alg", vxString::UTF8);
    // Clearing would wipe the picture the HUD is drawn over.
    mMainTarget->mClear = false;
    mDrawSystem->attachRenderTarget(mMainTarget, false);
}

DrawAlg::~DrawAlg()
{
    // Starts from begin() each time because removeDrawData erases the entry. It also calls into
    // the view, so views with draw data must still exist here.
    while (!mDrawData.empty())
        removeDrawData(mDrawData.begin());
    mDrawSystem->freeID(mDrawID);
    mDrawID = -1;
    mDrawSystem->detachRenderTarget(mMainTarget);
}

bool DrawAlg::drawShouldVisit(const Item* item)
{
    // Done before the flags are read and for hidden views too, so a flag raised by the layout
    // would count in this same pass.
    if (auto* view = dynamic_cast<const View2d*>(item))
        view->computeLayout();
    return item->isVisible() && hasAny(item, {Item::SelfModified, Item::DescendantModified, Item::AncestorModified,
                                              Item::DescendantVisibilityChanged});
}

// Runs before the frame's onPreDraw and onPostDraw: it makes the offscreen targets the former
// attaches and reads the flags the latter clears. Items the filter turns away keep what they
// emitted earlier.
void DrawAlg::draw()
{
    if (!mRoot)
        return;
    // The current scene becomes the bottom of the stack, so leaving the root view makes it active
    // again; the last pop then only empties the stack.
    mDrawState->pushScene(mDrawSystem->getActiveScene());
    akGR::DrawContext context(mDrawSystem, mDrawID);
    for (ItemIterator it(const_cast<View2d*>(mRoot), ItemIterator::PreOrder, drawShouldVisit, mDrawState); it.valid();
         it.next()) {
        if (it.asView2d())
            draw(context, it.asView2d());
        else
            draw(context, it.asObject3d());
    }
    mDrawState->popScene();
}

void DrawAlg::draw(akGR::DrawContext& context, const View2d* view)
{
    view->computeLayout();
    DrawData* data = findDrawData(view);
    // Pushed even when the view itself is not emitted again, because leaving the view pops
    // regardless.
    mDrawState->pushScene(data->viewport->getScene());
    auto* embedded = dynamic_cast<const EmbeddedView3d*>(view);
    // Must not depend on the flags below, since the offscreen scene is pushed at the end in either
    // case.
    if (embedded)
        updateOffscreenResources(*data);
    // A view visited only for a change beneath it keeps its camera and its draw items.
    if (hasAny(view, {Item::SelfModified, Item::AncestorModified})) {
        vxGeom::Camera camera;
        bool empty = getAbsoluteCamera(view, camera);
        data->viewport->setCamera(camera);
        // A view clipped away entirely has its viewport switched off until a later change gives it
        // a visible rectangle.
        data->viewport->setActivate(!empty);
        vxLinear::AffineMatrix2 toViewport;
        getViewToViewport(view, toViewport);

        akGR::Draw draw(context, const_cast<View2d*>(view), true);
        draw.preMult(to3d(toViewport));
        draw.setDepthInteraction(akGR::kDepthTested);
        draw.setIntegerTranslate(true);
        draw.setCoordinateSystem(akGR::kCoordinatesDown);
        // The 3D content arrives as a texture, so the view emits one rectangle of its size and its
        // drawing hooks are not called.
        if (embedded) {
            draw.setSampler2DKey(data->fboKey);
            draw.setQuad(view->size());
            draw.emit();
        } else {
            // The parent gets the draw state first and can adjust it before the child's own hooks
            // run.
            if (view->parent())
                view->parent()->preChildDraw(draw, view);
            view->preDraw(draw);
            view->onDraw(draw);
            view->postDraw(draw);
        }
    }
    // The 3D objects drawn next go into the embedded view's own scene.
    if (embedded)
        mDrawState->pushScene(data->offscreenScene);
}

void DrawAlg::draw(akGR::DrawContext& context, const Object3d* object)
{
    const EmbeddedView2d* embedded = showsView(object);
    // This is the same record the shown view gets when it is drawn itself, so both use one
    // texture.
    DrawData* data = embedded ? findDrawData(embedded->view().get()) : nullptr;
    {
        // The block ends this Draw before the offscreen scene is pushed, so the object's own items
        // go into the scene that holds it.
        akGR::Draw draw(context, const_cast<Object3d*>(object), true);
        draw.preMult(object->frame());
        if (embedded) {
            updateOffscreenResources(*data);
            draw.setSampler2DKey(data->fboKey);
            draw.setMesh(embedded->mesh());
            draw.setDepthInteraction(akGR::kDepthTested);
            draw.emit();
        } else {
            object->preDraw(draw);
            object->onDraw(draw);
            object->postDraw(draw);
        }
    }
    if (embedded)
        mDrawState->pushScene(data->offscreenScene);
}

void DrawAlg::updateOffscreenResources(DrawData& data)
{
    const View2d* view = data.view;
    const int width = int(view->width()), height = int(view->height());
    // fboKey is read only once a target exists, as both are made together. Sizes are cut to whole
    // pixels: going from 100.2 to 100.7 keeps the buffer, going to 101 replaces it.
    if (data.offscreenTarget && data.fboKey->info().width == width && data.fboKey->info().height == height)
        return;
    vxRen::FBOInfo info;
    info.width = width;
    info.height = height;
    info.depth = true;
    info.mipmap = true;
    data.fboKey = mDrawSystem->createFBOKey(info);
    data.offscreenTarget = mDrawSystem->createTextureRenderTarget(data.fboKey);
    data.offscreenTarget->mName = debugName(view);

    vx::Reference<akGR::Viewport> viewport;
    if (auto* embedded = dynamic_cast<const EmbeddedView3d*>(view)) {
        data.offscreenScene = new akGR::Default3DScene(akGR::Default3DScene::kConsolidatedScene,
                                                       mDrawSystem->getDeviceContext());
        akGR::DrawSettings settings;
        settings.setEnabled(akGR::DrawSettings::kGroundShadow, false);
        settings.setEnabled(akGR::DrawSettings::kBackground, false);
        // An embedded view with no 3D view yet gets a default camera, so the target can still be
        // built.
        const vxGeom::Camera camera = embedded->view() ? embedded->view()->camera() : vxGeom::Camera();
        viewport = new akGR::Default3DViewport(camera, data.offscreenScene, settings);
    } else {
        data.offscreenScene = new akGR::SimpleScene(mDrawSystem->getDeviceContext(), false);
        vxGeom::Camera camera;
        // The shown view is the top of its own tree, so this camera is relative to the texture and
        // not to the screen.
        getAbsoluteCamera(view, camera);
        viewport = new akGR::Viewport(camera, data.offscreenScene);
    }
    data.offscreenScene->setDebugString(debugName(view));
    viewport->mName = debugName(view);
    data.offscreenTarget->addViewport(viewport.get());
}

DrawAlg::DrawData* DrawAlg::findDrawData(const View2d* view)
{
    // Never answers null, so callers use the result unchecked; looking up a new view also
    // subscribes to its removal.
    auto found = mDrawData.find(view);
    return found != mDrawData.end() ? found->second : createDrawData(view);
}

DrawAlg::DrawData* DrawAlg::createDrawData(const View2d* view)
{
    // The connection is kept so that removeDrawData can end the subscription.
    vxRTB::Connection* connection =
        view->sigRemoved.addCallback(new vxRTB::FunctionArgMember<View2d*, DrawAlg>(this, &DrawAlg::onRemoved), *this);
    vxGeom::Camera camera;
    getAbsoluteCamera(view, camera);
    vx::Reference<akGR::Scene> scene = new akGR::SimpleScene(mDrawSystem->getDeviceContext(), false);
    // Owned through the raw pointer in mDrawData until removeDrawData deletes it.
    auto* data = new DrawData(view, new akGR::Viewport(camera, scene), connection);
    mDrawData.insert({view, data});
    return data;
}

void DrawAlg::removeDrawData(Map::iterator position)
{
    DrawData* data = position->second;
    // Copied out first because the view is still needed after the data is deleted. Disconnecting
    // and taking the viewport off its target come before the delete, as both read the data.
    auto* view = const_cast<View2d*>(data->view);
    view->sigRemoved.disconnect(data->connection);
    if (data->target)
        data->target->removeViewport(data->viewport.get());
    delete data;
    mDrawData.erase(position);
    view->clearDrawData();
}

void DrawAlg::onRemoved(View2d* removed)
{
    // Walks the whole removed subtree without a filter, so hidden views lose their draw data too.
    // Objects and views never drawn have none and are passed over.
    for (ItemIterator it(removed, ItemIterator::PreOrder, nullptr, nullptr); it.valid(); it.next()) {
        auto found = mDrawData.find(it.asView2d());
        if (it.asView2d() && found != mDrawData.end())
            removeDrawData(found);
    }
}

void DrawAlg::onPreDraw()
{
    if (!mRoot)
        return;
    // Takes every view off last frame's target before any is attached again. Hidden views are
    // included, so one hidden since then disappears, and the new order does not mix with the old.
    for (ItemIterator it(const_cast<View2d*>(mRoot), ItemIterator::PreOrder, nullptr, nullptr); it.valid(); it.next()) {
        if (!it.asView2d())
            continue;
        DrawData* data = findDrawData(it.asView2d());
        if (data->target) {
            data->target->removeViewport(data->viewport.get());
            data->target = nullptr;
        }
    }
    // Viewports go in paint order; hidden subtrees are attached nowhere.
    vx::Reference<RasterTraversalState> raster = new RasterTraversalState(*this);
    // The body is empty because the work happens in the push and pop callbacks of `raster`.
    for (ItemIterator it(const_cast<View2d*>(mRoot), ItemIterator::PreOrder, isVisible, raster); it.valid(); it.next())
        ;
}

void DrawAlg::onPostDraw()
{
    if (!mRoot)
        return;
    for (ItemIterator it(const_cast<View2d*>(mRoot), ItemIterator::PreOrder, isVisible, nullptr); it.valid(); it.next()) {
        if (!it.asView2d())
            continue;
        DrawData* data = findDrawData(it.asView2d());
        // The same test that attached the target in the raster pass, so it has to run before the
        // flags are cleared below.
        if (data->offscreenTarget && needsOffscreenRender(it.item()))
            mDrawSystem->detachRenderTarget(data->offscreenTarget);
    }
    // Unfiltered, so hidden items start the next frame without flags as well.
    for (ItemIterator it(const_cast<View2d*>(mRoot), ItemIterator::PreOrder, nullptr, nullptr); it.valid(); it.next())
        it.item()->clearModificationFlags();
}

// Finds the nearest clipping view, carries its rectangle up to the top view while cutting it by
// the clipping views on the way, and derives viewport and frustum from what is left.
bool DrawAlg::getAbsoluteCamera(const View2d* view, vxGeom::Camera& camera) const
{
    DebugPrint trace("getAbsoluteCamera", kDebugHUDDraw);
    trace("Getting absolute mapping for %s", view->mName.asChar());
    view->computeLayout();

    const View2d* clipper = view;
    // The view or something above it must clip, so the top view of a tree has to use clipping.
    while (!clipper->usesClipping())
        clipper = clipper->parent();
    // The transform is needed for the trace alone, hence the check.
    if (akSupport::Debug::getInstance().isEnabled(kDebugHUDDraw)) {
        vxLinear::AffineMatrix2 toViewport;
        getViewToViewport(view, toViewport);
        vxLinear::Point2 origin = vxLinear::Point2(0, 0) * toViewport;
        trace("Size is %.02f %.02f", view->width(), view->height());
        trace("Origin is mapped to %.02f %.02f", origin.mX, origin.mY);
        trace("First clipped parent is %s", clipper->mName.asChar());
    }

    vxLinear::Range2d visible = clipper->range();
    vxLinear::Point2 origin(0, 0);
    const View2d* top = clipper;
    for (; top->parent(); top = top->parent()) {
        // The cut is made in the view's own coordinates, before its frame takes the rectangle into
        // the parent's. The clipper's origin travels along uncut, for comparison later.
        if (top->usesClipping())
            visible.clipTo(top->range());
        visible = visible * top->frame();
        origin = origin * top->frame();
    }
    vxLinear::Point2 size = visible.size();
    bool empty = size.mX <= 0 || size.mY <= 0;

    vxGeom::Viewport viewport;
    // Layout y runs down and viewport y runs up, so the origin is measured from the bottom. A 100
    // by 50 view at (20, 30) in a top view 300 high gets the origin (20, 300 − 30 − 50) = (20,
    // 220).
    viewport.setOrigin(visible.mMin[0], top->height() - visible.mMin[1] - size.mY);
    viewport.setSize(size.mX, size.mY);
    trace("Using camera from %s", top->mName.asChar());
    trace("View origin = %.02f %.02f", origin.mX, origin.mY);
    trace("Camera origin = %.02f %.02f", visible.mMin[0], top->height() - visible.mMin[1] - size.mY);
    trace("Camera size = %.02f %.02f", size.mX, size.mY);
    trace("Buffer size = %.02f %.02f", top->width(), top->height());
    trace("Clip min %.02f %.02f max %.02f %.02f", visible.mMin[0], visible.mMin[1], visible.mMax[0], visible.mMax[1]);

    vxGeom::EyeSpaceFrustum frustum;
    frustum.setOrthographic(true);
    frustum.setDepthRange(-1, 1, false);
    // An empty rectangle leaves the frustum's frame unset; the caller learns of it from the return
    // value.
    if (!empty) {
        // Expresses the rectangle relative to the clipper's origin. If the origin is at x = 20 and
        // an ancestor cuts the left edge at 35, the frame starts at x = 15, so the content stays
        // in place and is not squeezed.
        vxLinear::Tuple2 low(visible.mMin[0] - origin.mX, visible.mMin[1] - origin.mY);
        frustum.setFrame(low, vxLinear::Tuple2(low.mFirst + size.mX, low.mSecond + size.mY));
    }
    camera.setWorldToEye(vxLinear::AffineMatrix());
    camera.setFrustum(frustum);
    camera.setViewport(viewport);
    return empty;
}

// Multiplies onto what `m` already holds, so pass an identity matrix to get the plain transform.
void DrawAlg::getViewToViewport(const View2d* view, vxLinear::AffineMatrix2& m) const
{
    DebugPrint trace("getViewToViewport", kDebugHUDDraw);
    trace("Getting view to viewport transform for view = %s", view->mName.asChar());
    view->computeLayout();
    // Stops at the clipping view without applying its frame, since the position of that view is
    // already in the viewport.
    for (; !view->usesClipping(); view = view->parent())
        m *= view->frame();
    // `view` is the clipping view by now, so y becomes its height − y. A child at (10, 20) in a
    // clipper 50 high has its origin at (10, 30).
    vxLinear::AffineMatrix2 flip;
    flip.m[1][1] = -1;
    flip.m[2][1] = view->height();
    m *= flip;
}

}  // namespace akHUD
