// The frame of akGR::Default3DScene: its passes, in order.
#include "Components/Geometry/alg/mesh/vxGeomMeshPrimitives.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Geometry/defn/spatial/vxGeomCamera.h"
#include "Components/GL/vxGL.h"
#include "Components/Render/gl/vxRenStateMachine.h"
#include "Framework/Graphics/Geometry/akGRCompactMeshGeometry.h"
#include "Framework/Graphics/Materials/Shaders/akGRSolidColorShader.h"
#include "Framework/Graphics/Materials/Shaders/akGRUVTextureShader.h"
#include "Framework/Graphics/Scene/akGRDefault3DSceneImpl.h"
#include "Framework/Graphics/Utility/akGRDrawUtils.h"
#include "Framework/Graphics/akGRDeviceContext.h"
#include "Framework/Graphics/akGRDrawItem.h"
#include "Framework/Graphics/akGRFBOPool.h"
#include "Framework/Support/akSupportDebug.h"
#include "Framework/Support/akSupportDebugPrint.h"

#include <algorithm>
#include <cmath>

namespace akGR {

namespace {

// The clear colours equal the glow colours except for an alpha of 0, so blurring a silhouette's
// edge changes only its alpha; another clear colour would bleed into the fringe.
const vxUtil::Color kOuterClearColor{1, 1, 1, 0};
const vxUtil::Color kInnerClearColor{240 / 255.0f, 100 / 255.0f, 165 / 255.0f, 0};
const vxUtil::Color kOuterGlowColor{1, 1, 1, 1};
const vxUtil::Color kInnerGlowColor{240 / 255.0f, 100 / 255.0f, 165 / 255.0f, 1};
// Used by the real blur passes; the last step of drawGlow passes 1 instead.
constexpr int kBlurTaps = 8;

using Item = DrawSettings::SceneItem;

vx::Reference<Shader> glowShader(const vxUtil::Color& color)
{
    vx::Reference<SolidColorShader> shader(new SolidColorShader);
    shader->mColor.mValue = color;
    return shader;
}

// Ignores the item, so that all selected items merge into one flat silhouette.
vx::Reference<Shader> selectedOuterGlowMapping(DeviceContext&, DrawItem&)
{
    return glowShader(kOuterGlowColor);
}

vx::Reference<Shader> selectedInnerGlowMapping(DeviceContext&, DrawItem&)
{
    return glowShader(kInnerGlowColor);
}

/// Keeps active items and inactive ones drawn x-ray style or on top.
bool filterXRayScreenSpaceWorld(DrawItem& item)
{
    // True leaves the item out: an inactive, depth-tested billboard gives true and is dropped, an
    // active one gives false and is drawn.
    return !item.mActive && item.mDepthInteraction != kDepthXRay && item.mDepthInteraction != kDepthOnTop;
}

FBOKey poolKey(DeviceContext& context, double width, double height)
{
    // Sizes are truncated to whole pixels: a width of 255.5 asks for 255.
    return context.getFBOPool().getKey(vxRen::FBOInfo(int(width), int(height), true, false, false, vxRen::FBOInfo::kRGBA8));
}

void setViewportSize(vxRen::StateMachine& machine, const FBOKey& key)
{
    // Reads the size from the buffer itself, so the viewport matches it after truncation too.
    machine.setViewport(0, 0, key->info().width, key->info().height);
}

void clearBuffer(vxRen::StateMachine& machine, const vxUtil::Color& color)
{
    machine.clearColorBuffer(color);
    machine.clearDepthStencilBuffer(1, 1.0f, 0);
}

void applyBlendFactors(vxRen::StateMachine& machine, vxRen::BlendFactor source, vxRen::BlendFactor destination)
{
    // Does not push the blend state: the caller must have done so, or the factors stay in force
    // for later passes.
    vxRen::BlendState blend;
    blend.blendFactors(source, destination);
    machine.applySet(blend);
}

void pushDepthState(vxRen::StateMachine& machine, bool test, bool write)
{
    // Leaves the state pushed; each caller pops kDepthStencilState when its pass is done. In GL,
    // switching the depth test off also stops depth writes, whatever the write flag says.
    machine.pushState(vxRen::kDepthStencilState);
    vxRen::DepthStencilState depth;
    depth.depthTest(test);
    depth.depthWrite(write);
    machine.applySet(depth);
}

/// Depth test "greater" without writes: what lies behind the depth drawn.
void pushBehindState(vxRen::StateMachine& machine)
{
    machine.pushState(vxRen::kDepthStencilState);
    vxRen::DepthStencilState depth;
    // Over a stored depth of 0.5, a fragment at 0.8 passes and one at 0.3 does not.
    depth.comparison(vxRen::kGreater);
    depth.depthTest(true);
    depth.depthWrite(false);
    machine.applySet(depth);
}

/// Blurs `source`'s colour along one direction into the bound buffer.
void blurFrom(DeviceContext& context, BlurFrame& blur, const FBOKey& source, float dirx, float diry, float frameSize)
{
    // The caller has already bound the target and set its viewport. The source must be another
    // buffer, since it is read as a texture while the quad is drawn.
    source->enable();
    blur.enable(context, dirx, diry, frameSize, kBlurTaps);
    drawScreenAlignedQuad();
    blur.disable();
    source->disable();
}

}  // namespace

bool filterNonDataModel(DrawItem& item)
{
    // The geometry is tested for null before it is asked for surface data. The shadow frame and
    // the shadow map both use this filter, so the frame is measured from the same items that are
    // drawn into the map.
    return item.mType != 0 || !item.getGeometry() || !item.getGeometry()->hasSurfaceData();
}

bool Default3DScene::shadowsFBOValid()
{
    Default3DSceneImpl& d = *mImpl;
    if (!d.shadowMapKey.hasData())
        return false;
    // With a 1024 by 1024 hard map held, switching soft shadows on asks for 512 by 512: the map is
    // let go, the answer is false, and drawShadowMap then requests a new one.
    const double* size = d.settings.isEnabled(DrawSettings::kSoftShadows) ? d.softShadowMapSize : d.hardShadowMapSize;
    const vxRen::FBOInfo& info = d.shadowMapKey->info();
    if (info.width == int(size[0]) && info.height == int(size[1]))
        return true;
    d.shadowMapKey = FBOKey();
    return false;
}

namespace {

/// The passes, over the scene's private state.
class Frame {
public:
    // Holds references only, so a frame must not outlive the draw call that makes it.
    Frame(Default3DScene& scene, Default3DSceneImpl& d, const vxGeom::Camera& camera)
        : mScene(scene), d(d), mCamera(camera), mContext(*d.deviceContext), mMachine(*mContext.stateMachine()),
          mMapping(d.settings.mShaderMapping)
    {
    }

    void run();

private:
    bool enabled(Item item) const { return d.settings.isEnabled(item); }
    void render(World& world, const vxGeom::Camera& camera, ShaderMapping mapping, ItemFilter filter = nullptr)
    {
        world.render(camera, &mContext, mapping, filter, false);
    }
    void render(World& world, ShaderMapping mapping) { render(world, mCamera, mapping); }

    void applyBaseState();
    bool updateShadowFrame();
    void drawShadowMap();
    void blurShadowMap();
    void drawGround();
    void drawSurfaceWorlds();
    void drawSelection();
    void drawGlow(bool debug);
    void drawOverlay();

    Default3DScene& mScene;
    Default3DSceneImpl& d;
    const vxGeom::Camera& mCamera;
    DeviceContext& mContext;
    // Initialised from mContext, so it has to stay declared after it.
    vxRen::StateMachine& mMachine;
    ShaderMapping mMapping;
};

void Frame::applyBaseState()
{
    // Sets all three state groups outright, so a frame does not depend on what was drawn before
    // it. The passes push their changes on top of this state and pop them again.
    vxRen::BlendState blend;
    blend.blendEnable(true);
    blend.blendFactors(vxRen::kSrcAlpha, vxRen::kOneMinusSrcAlpha);
    blend.blendOperation(vxRen::kAdd);
    mMachine.applyAll(blend);
    vxRen::DepthStencilState depth;
    depth.comparison(vxRen::kLessEqual);
    depth.depthTest(true);
    depth.depthWrite(true);
    mMachine.applyAll(depth);
    vxRen::RasterizerState raster;
    raster.winding(vxRen::kCounterClockwise);
    raster.cullMode(vxRen::kCullBack);
    // Both sides of a surface are drawn by default; the ground and back-face passes switch culling
    // on for themselves.
    raster.culling(false);
    raster.polygonMode(vxRen::kPolygonFill);
    raster.lineWidth(d.settings.mLineWidth);
    mMachine.applyAll(raster);
}

/// Answers whether the shadow caster's geometry changed since the last frame.
bool Frame::updateShadowFrame()
{
    // The flag is taken and cleared in one place, so run() must keep the answer for the rest of
    // the frame.
    const bool dirty = d.shadowsDirty;
    d.shadowsDirty = false;
    if (!dirty && mScene.shadowsFBOValid())
        return false;
    vxGeom::BoundingBox box{{0, 0, 0}, {0, 0, 0}};
    d.shadowCasterWorld->getBoundingBox(box, filterNonDataModel);
    // The ground lies at the lowest point of the shadow casters' box.
    d.groundZ = box.mMin[2];
    const double least = enabled(DrawSettings::kSoftShadows) ? 1.0 : 0.000001;
    // The frame is symmetric about the origin with a margin of 1: casters from x = -3 to 5 give a
    // half width of 6, so the frame runs from -6 to 6.
    d.shadowHalfWidth = std::max(least, std::max(std::fabs(box.mMin[0]), std::fabs(box.mMax[0])) + 1.0);
    d.shadowHalfHeight = std::max(least, std::max(std::fabs(box.mMin[1]), std::fabs(box.mMax[1])) + 1.0);
    // A missing or resized map also gets a new frame above, but is not reported as changed
    // geometry; run() finds that case by asking shadowsFBOValid() again.
    return dirty;
}

void Frame::drawShadowMap()
{
    const double* size = enabled(DrawSettings::kSoftShadows) ? d.softShadowMapSize : d.hardShadowMapSize;
    if (!d.shadowMapKey.hasData())
        d.shadowMapKey = poolKey(mContext, size[0], size[1]);
    const FBOKey& map = d.shadowMapKey;
    map->bind();
    clearBuffer(mMachine, vxUtil::Color{0, 0, 0, 0});
    mMachine.pushState(vxRen::kBlendState);
    // One and zero store the shader's colour and alpha unblended, as the map is sampled later by
    // the ground.
    applyBlendFactors(mMachine, vxRen::kOne, vxRen::kZero);

    vxGeom::Camera light;
    vxGeom::Viewport viewport;
    viewport.setOrigin(0, 0);
    viewport.setSize(map->info().width, map->info().height);
    light.setViewport(viewport);
    vxGeom::EyeSpaceFrustum frustum;
    frustum.setOrthographic(true);
    // The same half extents span the ground rectangle in drawGround, so the map covers the ground
    // exactly; change them together.
    frustum.setFrame(vxLinear::Tuple2(-d.shadowHalfWidth, -d.shadowHalfHeight),
                     vxLinear::Tuple2(d.shadowHalfWidth, d.shadowHalfHeight));
    frustum.setDepthRange(0.01, 1000, false);
    light.setFrustum(frustum);
    // The reversed u coordinates in drawGround undo the mirroring of this view, so the two belong
    // together.
    light.setWorldToEye(vxLinear::Point(0, 0, d.lightTargetZ), vxLinear::Point(0, 0, 0), vxLinear::Normal(0, 1, 0));
    // Replaces the main camera's viewport, which run() sets again once the map is done.
    setViewport(mContext, light);

    render(*d.shadowCasterWorld, light, shadowMapping, filterNonDataModel);
    // Unbound before the blur, which reads this map as a texture.
    map->unbind();
    if (enabled(DrawSettings::kSoftShadows))
        blurShadowMap();
    mMachine.popState(vxRen::kBlendState);
}

void Frame::blurShadowMap()
{
    // Relies on run() having made the blur frame.
    BlurFrame& blur = *d.blurFrame;
    pushDepthState(mMachine, false, true);
    // The blur runs in two steps, along x into this buffer and then along y into the kept one.
    // With the initial sizes the first step also shrinks the map from 512 to 128 pixels.
    FBOKey temp = poolKey(mContext, d.blurTempSize[0], d.blurTempSize[1]);
    mMachine.pushState(vxRen::kBlendState);
    applyBlendFactors(mMachine, vxRen::kOne, vxRen::kZero);

    temp->bind();
    clearBuffer(mMachine, vxUtil::Color{0, 0, 0, 0});
    setViewportSize(mMachine, temp);
    blurFrom(mContext, blur, d.shadowMapKey, 1, 0, float(temp->info().width));
    temp->unbind();

    // Kept in the scene's state, unlike the temporary buffer, because drawGround samples it in
    // later frames that do not redraw the map.
    d.blurredShadowKey = poolKey(mContext, d.blurredShadowSize[0], d.blurredShadowSize[1]);
    const FBOKey& blurred = d.blurredShadowKey;
    blurred->bind();
    setViewportSize(mMachine, blurred);
    blurFrom(mContext, blur, temp, 0, 1, float(blurred->info().height));
    blurred->unbind();

    mMachine.popState(vxRen::kBlendState);
    mMachine.popState(vxRen::kDepthStencilState);
}

void Frame::drawGround()
{
    mMachine.pushState(vxRen::kRasterizerState);
    vxRen::RasterizerState offset;
    // Pushes the ground farther back than the surfaces, which run() offsets by 1, so that a
    // surface resting on the ground does not flicker against it.
    offset.enablePolygonOffset(2.0f, 2.0f);
    mMachine.applySet(offset);
    // The ground is tested but writes no depth, so it cannot hide anything drawn after it.
    pushDepthState(mMachine, true, false);
    mMachine.pushState(vxRen::kRasterizerState);
    vxRen::RasterizerState culling;
    // Shows the ground from one side only; seen from the other, it does not cover the model.
    culling.culling(true);
    mMachine.applySet(culling);

    mMachine.matrixMode(vxRen::kTexture);
    mMachine.loadMatrix(vxLinear::AffineMatrix(1.0));
    loadCameraMatrices(mContext, mCamera);

    // The light looks up from below, so its map shows the casters mirrored
    // in x: u runs from 1 to 0 across the ground to put each shadow under
    // its caster.
    vxGeom::CompactMesh ground;
    // With a half width of 6, the corner at x = -6 gets u = 1 and the one at x = 6 gets u = 0.
    const float x[2] = {float(-d.shadowHalfWidth), float(d.shadowHalfWidth)};
    const float y[2] = {float(-d.shadowHalfHeight), float(d.shadowHalfHeight)};
    const float u[2] = {1, 0};
    const float v[2] = {0, 1};
    vxGeom::constructRectangle(x, y, float(d.groundZ), 2, ground, true, u, v);

    vx::Reference<UVTextureShader> shader(new UVTextureShader);
    // Target alpha is written only when the background is off, so that the shadow then counts in
    // the image's own alpha.
    shader->mColorMask.set(true, true, true, !enabled(DrawSettings::kBackground));
    // Switching soft shadows on changes the wanted map size, which forces a redraw, so the blurred
    // map is filled before it is sampled here.
    if (enabled(DrawSettings::kSoftShadows))
        shader->mTexture.setSampler2DKey(d.blurredShadowKey);
    else
        shader->mTexture.setSampler2DKey(d.shadowMapKey);
    // When the shader cannot be enabled the ground is left out, but the pushed states below are
    // still popped.
    if (shader->enable(mContext)) {
        const vx::list<vxRen::MeshAttribute>& attributes = shader->getAttributes(mContext);
        enableCompactMeshAttribs(ground, attributes);
        shader->setupUniforms(mCamera, mContext);
        drawMesh(mCamera, ground, ground.hasSurfaceData());
        shader->clearUniforms(mContext);
        disableCompactMeshAttribs(attributes);
        shader->disable(mContext);
    }

    // One depth push and two rasterizer pushes were made above, so each kind is popped as often.
    mMachine.popState(vxRen::kDepthStencilState);
    mMachine.popState(vxRen::kRasterizerState);
    mMachine.popState(vxRen::kRasterizerState);
}

void Frame::drawSurfaceWorlds()
{
    if (enabled(DrawSettings::kSurfaces) || enabled(DrawSettings::kBackFaces)) {
        // A consolidated world draws by its items' own shading algorithms and ignores the mapping,
        // so it is given none.
        render(*d.mainWorld, d.sceneType == Default3DScene::kListScene ? mMapping : nullptr);
        render(*d.plainSurfaceWorld, mMapping);
    }
    if (enabled(DrawSettings::kTypedSurfaces))
        render(*d.typedSurfaceWorld, mMapping);
}

void Frame::drawSelection()
{
    if (d.selectedWorld->empty())
        return;
    const bool debug = akSupport::Debug::getInstance().isEnabled(akSupport::kDebugDrawSelection);
    // The debug switch drops the highlight, leaving the inner glow to be seen alone.
    if (enabled(DrawSettings::kSelection) && !debug) {
        render(*d.selectedWorld, selectedFrontMapping);
        // The second draw covers the parts that failed the first one's depth test, so a selected
        // item shows through whatever hides it.
        pushBehindState(mMachine);
        render(*d.selectedWorld, selectedBehindMapping);
        mMachine.popState(vxRen::kDepthStencilState);
    }
    if (enabled(DrawSettings::kSelectionGlow))
        drawGlow(debug);
}

void Frame::drawGlow(bool debug)
{
    vxGeom::Viewport viewport;
    mCamera.getViewport(viewport);
    double w, h;
    viewport.getSize(w, h);
    // Without a depth test the silhouettes are whole, including their hidden parts.
    pushDepthState(mMachine, false, false);
    const ShaderMapping glow = debug ? selectedInnerGlowMapping : selectedOuterGlowMapping;
    const vxUtil::Color& clear = debug ? kInnerClearColor : kOuterClearColor;
    BlurFrame& blur = *d.blurFrame;

    // The stencil holds 1 over the selected items' silhouettes, whatever
    // hides them.
    mMachine.setColorMask(false, false, false, false);
    vx_glEnable(GL_STENCIL_TEST);
    // Pixels start at 0, so marks left by an earlier frame do not count as silhouette.
    mMachine.clearDepthStencilBuffer(2, 1.0f, 0);
    vx_glStencilFunc(GL_ALWAYS, 1, 1);
    // Replaces in all three outcomes, so each covered pixel ends up as 1.
    vx_glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
    render(*d.selectedWorld, glow);
    mMachine.setColorMask(true, true, true, true);
    // The test must be off while the small buffers are filled; it comes back for the final step.
    vx_glDisable(GL_STENCIL_TEST);

    // A quarter of the view in each direction: 1024 by 768 becomes 256 by 192. Fewer pixels are
    // blurred, and scaling the result up again widens the glow.
    FBOKey a = poolKey(mContext, w * 0.25, h * 0.25);
    a->bind();
    setViewportSize(mMachine, a);
    clearBuffer(mMachine, clear);
    // The silhouettes are drawn again, this time in colour with alpha 1 over the cleared alpha of
    // 0.
    render(*d.selectedWorld, glow);
    a->unbind();

    FBOKey b = poolKey(mContext, w * 0.25, h * 0.25);
    mMachine.pushState(vxRen::kBlendState);
    b->bind();
    setViewportSize(mMachine, b);
    clearBuffer(mMachine, clear);
    // The blurred pixels replace the cleared ones; with alpha blending their alpha would be
    // applied here and again in the final step.
    applyBlendFactors(mMachine, vxRen::kOne, vxRen::kZero);
    blurFrom(mContext, blur, a, 1, 0, float(b->info().width));
    b->unbind();
    // Let go before the third buffer is requested, so this method holds at most two of them at
    // once.
    a = FBOKey();

    FBOKey c = poolKey(mContext, w * 0.25, h * 0.25);
    c->bind();
    setViewportSize(mMachine, c);
    clearBuffer(mMachine, clear);
    applyBlendFactors(mMachine, vxRen::kOne, vxRen::kZero);
    // The second direction reads the result of the first, which makes the blur spread both ways.
    blurFrom(mContext, blur, b, 0, 1, float(b->info().height));
    c->unbind();
    b = FBOKey();

    c->enable();
    // The small buffers changed the viewport, so the camera's is set again before drawing to the
    // target.
    setViewport(mContext, mCamera);
    vx_glEnable(GL_STENCIL_TEST);
    // The outer glow is kept outside the silhouettes, the debug glow inside them.
    vx_glStencilFunc(debug ? GL_EQUAL : GL_NOTEQUAL, 1, 1);
    vx_glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    // Inside a silhouette the blurred alpha falls towards the edge, so the inner glow weighs by
    // its complement: alpha 1 deep inside adds nothing, alpha 0.4 near the edge adds 0.6 of the
    // colour. The outer glow uses the alpha itself and fades outwards.
    if (debug)
        applyBlendFactors(mMachine, vxRen::kOneMinusSrcAlpha, vxRen::kSrcAlpha);
    else
        applyBlendFactors(mMachine, vxRen::kSrcAlpha, vxRen::kOneMinusSrcAlpha);
    // The blur is already done, so a single tap is enough to bring the buffer onto the target.
    blur.enable(mContext, 0, 1, float(c->info().width), 1);
    drawScreenAlignedQuad();
    blur.disable();
    c->disable();
    c = FBOKey();

    mMachine.popState(vxRen::kBlendState);
    vx_glDisable(GL_STENCIL_TEST);
    mMachine.popState(vxRen::kDepthStencilState);
}

void Frame::drawOverlay()
{
    vxGeom::Camera pixels;
    computeCamera2D(mCamera, pixels, false);
    // The pixel viewport is not undone afterwards, so a pass added behind the overlay must set the
    // camera's again.
    setViewport(mContext, pixels);
    pushDepthState(mMachine, false, true);
    render(*d.overlayWorld, pixels, mMapping);
    mMachine.popState(vxRen::kDepthStencilState);
}

void Frame::run()
{
    // Made in the first draw and kept for later ones; drawShadowMap's blur and drawGlow use it
    // without checking.
    if (!d.blurFrame)
        d.blurFrame = std::make_unique<BlurFrame>();
    applyBaseState();

    // Must come before the preFrame calls, which receive its answer, and before drawShadowMap,
    // which uses the new frame.
    const bool geometryChanged = updateShadowFrame();
    SceneContext sceneContext;
    // The shading passes are given the shadow casters as their world, whichever surface world is
    // being prepared.
    sceneContext.mWorld = d.shadowCasterWorld.get();
    sceneContext.mGeometryChanged = geometryChanged;
    if (enabled(DrawSettings::kSurfaces) || enabled(DrawSettings::kBackFaces)) {
        d.mainWorld->preFrame(&mContext, &sceneContext);
        d.plainSurfaceWorld->preFrame(&mContext, &sceneContext);
    }
    if (enabled(DrawSettings::kTypedSurfaces))
        d.typedSurfaceWorld->preFrame(&mContext, &sceneContext);

    // The second test covers the first frame and a change of map size, when no geometry has
    // changed but there is no fitting map.
    if (enabled(DrawSettings::kGroundShadow) && (geometryChanged || !mScene.shadowsFBOValid()))
        drawShadowMap();
    setViewport(mContext, mCamera);

    if (enabled(DrawSettings::kBackground) && !d.backgroundWorld->empty()) {
        // The background leaves no depth, so everything after it is drawn over it, however near
        // its rectangle lies.
        pushDepthState(mMachine, false, false);
        render(*d.backgroundWorld, mMapping);
        mMachine.popState(vxRen::kDepthStencilState);
    }
    if (enabled(DrawSettings::kGroundShadow))
        drawGround();

    mMachine.pushState(vxRen::kRasterizerState);
    vxRen::RasterizerState offset;
    // Pushes filled surfaces back a little, so that geometry drawn later without the offset wins
    // where it lies on them.
    offset.enablePolygonOffset(1.0f, 1.0f);
    mMachine.applySet(offset);
    if (enabled(DrawSettings::kSurfaces))
        drawSurfaceWorlds();
    if (enabled(DrawSettings::kBackFaces)) {
        mMachine.pushState(vxRen::kRasterizerState);
        vxRen::RasterizerState backFaces;
        backFaces.winding(vxRen::kCounterClockwise);
        // Culls the front faces, so only the sides facing away are drawn. The same worlds are
        // drawn again, which is why culling alone tells the two passes apart.
        backFaces.cullMode(vxRen::kCullFront);
        backFaces.culling(true);
        backFaces.polygonMode(vxRen::kPolygonFill);
        mMachine.applyAll(backFaces);
        drawSurfaceWorlds();
        mMachine.popState(vxRen::kRasterizerState);
    }
    if (enabled(DrawSettings::kOtherGeometry))
        render(*d.otherGeometryWorld, mMapping);
    // Still under the offset of the surface pass, so selected items get the same depths again and
    // pass the less-or-equal test against themselves.
    drawSelection();
    mMachine.popState(vxRen::kRasterizerState);

    if (enabled(DrawSettings::kXRay) && !d.xrayWorld->empty()) {
        render(*d.xrayWorld, xrayFrontMapping);
        // Parts behind other geometry get a mapping of their own instead of disappearing.
        pushBehindState(mMachine);
        render(*d.xrayWorld, xrayBehindMapping);
        mMachine.popState(vxRen::kDepthStencilState);
    }
    if (enabled(DrawSettings::kOnTop) && !d.onTopWorld->empty()) {
        // With no depth test these items cover all that was drawn before, and they leave no depth
        // for the billboards to be tested against.
        pushDepthState(mMachine, false, false);
        render(*d.onTopWorld, xrayFrontMapping);
        mMachine.popState(vxRen::kDepthStencilState);
    }
    if (enabled(DrawSettings::kBillboards) && !d.billboardWorld->empty()) {
        render(*d.billboardWorld, mMapping);
        pushBehindState(mMachine);
        // All billboards were drawn normally above; only active, x-ray and on-top ones are also
        // shown where something hides them.
        render(*d.billboardWorld, mCamera, xrayBehindMapping, filterXRayScreenSpaceWorld);
        mMachine.popState(vxRen::kDepthStencilState);
    }
    if (enabled(DrawSettings::kOverlay) && !d.overlayWorld->empty())
        drawOverlay();
}

}  // namespace

void Default3DScene::draw(const vxGeom::Camera& camera)
{
    Default3DSceneImpl& d = *mImpl;
    // Declared outside the block, so that the item lives until the frame has been drawn.
    vx::Reference<DrawItem> background;
    if (d.settings.isEnabled(DrawSettings::kBackground) && d.settings.getBackground()) {
        vxGeom::EyeSpaceFrustum frustum;
        camera.getFrustum(frustum);
        // Halfway between the clip planes, so neither can cut the rectangle: near 1 and far 101
        // give 51. It is built anew for each draw because it follows the camera.
        const double depth = frustum.getNearDist() + (frustum.getFarDist() - frustum.getNearDist()) * 0.5;
        vxLinear::ParamPlane plane;
        camera.getScreenAlignedPlaneAtDepth(depth, plane);
        vx::Reference<vxGeom::CompactMesh> mesh(new vxGeom::CompactMesh);
        vxGeom::constructRectangle(plane, *mesh);
        background = createDrawItem(0, nullptr);
        background->setGeometry(new CompactMeshGeometry(mesh));
        // Geometry and space are set before the item is added, since modified() skips items
        // without geometry and picks the world by the space.
        background->mSpace = kSpaceBackground;
        background->setShader(d.settings.getBackground());
        background->mPickable = false;
        background->mDebugString = "Background";
        background->addToDrawSystem();
    }
    akSupport::DebugPrint trace("draw", akSupport::kDebugGraphicsDraw);
    trace("Begin Scene draw");
    Frame(*this, d, camera).run();
    trace("End Scene draw");
    // Puts the depth state back to the frame's base values for whatever is drawn after the scene.
    vxRen::DepthStencilState depth;
    depth.comparison(vxRen::kLessEqual);
    depth.depthTest(true);
    depth.depthWrite(true);
    d.deviceContext->stateMachine()->applyAll(depth);
}

}  // namespace akGR
