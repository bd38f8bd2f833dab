/*
 * Renders a light's shadow map in steps and publishes it when complete. A changed setting drops
 * any map in progress; updateShadows() then starts a new one, draws its depth pass a slice per
 * call, and finally blurs it. The work in progress lives in Pending, while the getters and
 * applyShadow() read members that finishPending() replaces together. Callers repeat
 * updateShadows() until it returns true.
 */
#include "Framework/DataModel/gui/akDMGSculptDirectionalLight.h"

#include "Components/Base/Linear/impl/vxLinear.h"
#include "Components/GL/vxGL.h"
#include "Components/Geometry/defn/spatial/vxGeomBoundingBox.h"
#include "Components/Render/gl/vxRenDrawSlices.h"
#include "Framework/Graphics/Materials/Shaders/akGRBlurShader.h"
#include "Framework/Graphics/Materials/Shaders/akGRLightShadowUniforms.h"
#include "Framework/Graphics/Scene/akGRDefault3DScene.h"
#include "Framework/Graphics/Scene/akGRDrawItemScene.h"
#include "Framework/Graphics/Utility/akGRImageProcess.h"
#include "Framework/Graphics/akGRDefault3DViewport.h"
#include "Framework/Graphics/akGRDrawSystem.h"
#include "Framework/Graphics/akGRFBOPool.h"
#include "Framework/Graphics/akGRTextureRenderTarget.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Support/akSupportDebug.h"

namespace akDMG {
namespace {

// Null without a draw system, without an active scene, or when that scene is of another kind;
// setupCamera() then gives up.
akGR::DrawItemScene* activeItemScene(akGR::DrawSystem* drawSystem)
{
    return drawSystem ? dynamic_cast<akGR::DrawItemScene*>(drawSystem->getActiveScene().get()) : nullptr;
}

/// Two 16-bit float channels keep the moments precise. A context that
/// cannot render them (GL ES 2.0 without half-float colour buffers) gets
/// 8-bit RGBA: coarser shadows, but never a map that cannot be drawn.
vxRen::FBOInfo::ColorBufferFormat shadowMomentsFormat(akGR::DrawSystem& drawSystem, int size)
{
    // Support is found by trying: a framebuffer of the wanted size and format is bound and its
    // status asked while it is bound.
    akGR::FBOKey probe =
        drawSystem.getFBOPool().getKey(vxRen::FBOInfo(size, size, false, false, false, vxRen::FBOInfo::kRG16F));
    probe->bind();
    const bool renderable = vx_glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    probe->unbind();
    if (renderable)
        return vxRen::FBOInfo::kRG16F;
    // Clears GL errors the failed probe may have left, so that later checks do not meet them. The
    // count is capped because a context that keeps reporting an error would loop forever.
    for (int i = 0; i < 16 && vx_glGetError() != GL_NO_ERROR; ++i) {
    }
    return vxRen::FBOInfo::kRGBA8;
}

/// One separable blur pass of the moments from `source` into `target`.
void blurShadowPass(akGR::DrawSystem& drawSystem, const akGR::Sampler2DKey& source, const akGR::FBOKey& target,
                    float dirX, float dirY, int size, float blur)
{
    // Called with direction (1, 0) and then (0, 1): two passes of 16 taps take 32 samples per
    // texel, where a square blur would take 256.
    vx::Reference<akGR::BlurShader> shader(new akGR::BlurShader);
    shader->mSource.setSampler2DKey(source);
    shader->mDirX.mValue = dirX;
    shader->mDirY.mValue = dirY;
    shader->mFrameSize.mValue = float(size);
    shader->mBlurSize.mValue = blur;
    akGR::imageProcess(*drawSystem.getRenDeviceContext(), shader, target);
}

}  // namespace

void SculptDirectionalLight::setView(const vxLinear::AffineMatrix& view)
{
    change(mView, view);
}

void SculptDirectionalLight::setRigTilt(double degrees)
{
    // The comparison is exact and angles are not wrapped, so going from 0 to 360 degrees makes a
    // new map although the light points the same way.
    change(mRigTilt, degrees);
}

void SculptDirectionalLight::setRigRotation(double degrees)
{
    change(mRigRotation, degrees);
}

void SculptDirectionalLight::setInteractive(bool interactive)
{
    change(mInteractive, interactive);
}

bool SculptDirectionalLight::setupCamera(vxGeom::Camera& camera, int size) const
{
    akGR::DrawItemScene* scene = activeItemScene(akSupport::ci().get<akGR::DrawSystem>());
    if (!scene)
        return false;
    vxGeom::Viewport viewport;
    viewport.setOrigin(0, 0);
    viewport.setSize(size, size);
    camera.setViewport(viewport);
    vxGeom::EyeSpaceFrustum frustum;
    frustum.setOrthographic(true);
    // A unit frame, from (0, 0) to (1, 1), which the scale by d below stretches to the size of the
    // scene.
    frustum.setFrame(vxLinear::Tuple2(0, 0), vxLinear::Tuple2(1, 1));
    frustum.setDepthRange(0.0001, 100, false);
    camera.setFrustum(frustum);

    vxGeom::BoundingBox box;
    scene->getBoundingBox(box, akGR::filterNonDataModel);
    // The diagonal is the box's longest extent, so a square of side d is wide enough for the box
    // from any direction.
    const double d = box.diagonalLength();
    vxLinear::AffineMatrix rig;
    rig.rotateX(vxLinear::toRadians(mRigTilt));
    rig.rotateZ(vxLinear::toRadians(mRigRotation));
    vxLinear::AffineMatrix eyeToWorld = mView * rig;
    // Together with the scale, this centres the unit frame on the view axis: for d = 4, the
    // frame's 0 and 1 land on -2 and 2. Depth is moved by 10 but not scaled.
    eyeToWorld.translate(-d / 2, -d / 2, 10);
    eyeToWorld.scale(d, d, 1);
    camera.setWorldToEye(eyeToWorld.inverse());
    // Replaces the provisional depth range set above with one fitted to the box; the camera has to
    // be placed first, as depths are measured from it.
    camera.setNearFar(box);
    return true;
}

// Size, blur and format are fixed when the map is started, so the blur passes match the depth pass
// they read.
struct SculptDirectionalLight::Pending {
    vxGeom::Camera camera;
    int size = 0;
    float blur = 0;
    vxRen::FBOInfo::ColorBufferFormat format = vxRen::FBOInfo::kRGBA8;
    akGR::FBOKey depthMap;
    vx::Reference<akGR::TextureRenderTarget> depthPass;
    vxRen::DrawSlices slices;
};

// Constructor and destructor are defined here, after Pending, because destroying the unique_ptr
// member needs the complete type.
SculptDirectionalLight::SculptDirectionalLight() = default;

SculptDirectionalLight::~SculptDirectionalLight() = default;

// A depth pass of three slices takes four calls: the first starts the map and draws slice one, the
// next two draw the rest, and the fourth blurs and returns true.
bool SculptDirectionalLight::updateShadows()
{
    if (mShadowsUpToDate)
        return true;
    akGR::DrawSystem* drawSystem = akSupport::ci().get<akGR::DrawSystem>();
    if (!drawSystem || (!mPending && !startPending(*drawSystem))) {
        akSupport::Debug::getInstance().print_(akSupport::kDebugGraphicsDraw,
                                               "SculptDirectionalLight: no draw system or active scene to shadow\n");
        // Marked as up to date although nothing was drawn, so the message appears once and not at
        // every call; the next attempt follows a changed setting.
        mShadowsUpToDate = true;
        return true;
    }
    if (!mPending->slices.done()) {
        mPending->slices.drawSlice([&] { mPending->depthPass->draw(*drawSystem->getRenDeviceContext()); });
        return false;
    }
    finishPending(*drawSystem);
    mShadowsUpToDate = true;
    return true;
}

bool SculptDirectionalLight::startPending(akGR::DrawSystem& drawSystem)
{
    auto pending = std::make_unique<Pending>();
    pending->size = mInteractive ? 256 : 512;
    pending->blur = mInteractive ? 4.0f : 16.0f;
    // Fails before any framebuffer is requested, and mPending stays null.
    if (!setupCamera(pending->camera, pending->size))
        return false;

    // Depth pass: the scene's surfaces as depth moments, cleared to the far end.
    pending->format = shadowMomentsFormat(drawSystem, pending->size);
    pending->depthMap = drawSystem.getFBOPool().getKey(
        vxRen::FBOInfo(pending->size, pending->size, true, false, false, pending->format));
    pending->depthPass = drawSystem.createTextureRenderTarget(pending->depthMap);
    // Both moments start at 1, the far depth and its square, so texels without a surface count as
    // farthest away.
    pending->depthPass->mClearColor = vxUtil::Color{1, 1, 1, 1};
    pending->depthPass->mName = L"DepthMap";
    akGR::DrawSettings settings;
    settings.disableAll();
    settings.setEnabled(akGR::DrawSettings::kSurfaces, true);
    settings.mShaderMapping = akGR::varianceMapMapping;
    pending->depthPass->addViewport(
        new akGR::Default3DViewport(pending->camera, drawSystem.getActiveScene(), settings));
    mPending = std::move(pending);
    return true;
}

void SculptDirectionalLight::finishPending(akGR::DrawSystem& drawSystem)
{
    // Taking the map out of mPending leaves it null, so the next change starts a fresh one.
    const std::unique_ptr<Pending> pending = std::move(mPending);
    const int size = pending->size;
    const vxRen::FBOInfo::ColorBufferFormat format = pending->format;
    mCamera = pending->camera;
    mDepthMap = pending->depthMap;

    vxLinear::ProjMatrix worldToClip;
    mCamera.getWorldToClip(worldToClip);
    // Scales clip coordinates by a half and adds a half, taking -1, 0 and 1 to 0, 0.5 and 1. The
    // last diagonal element must go back to 1: left at 0.5 it would halve w, and 1 would end up at
    // 2.
    vxLinear::ProjMatrix bias(0.5);
    bias.m[3][0] = bias.m[3][1] = bias.m[3][2] = 0.5;
    bias.m[3][3] = 1;
    mWorldToLightClip = vxLinear::ProjMatrixFlt(worldToClip * bias);
    vxLinear::AffineMatrix worldToEye;
    mCamera.getWorldToEye(worldToEye);
    mWorldToLight = vxLinear::ProjMatrixFlt(worldToEye);

    const vxRen::FBOInfo blurInfo(size, size, false, false, false, format);
    mDepthMapTexture = vxKRCache::Key<akGR::FBOTextureKeyData>::create(mDepthMap, vxRen::FBOTexture2D::kColor);
    mDepthMapSampler = mDepthMapTexture;
    akGR::FBOKey intermediate = drawSystem.getFBOPool().getKey(blurInfo);
    blurShadowPass(drawSystem, mDepthMapSampler, intermediate, 1, 0, size, pending->blur);

    const akGR::Sampler2DKey intermediateSampler =
        vxKRCache::Key<akGR::FBOTextureKeyData>::create(intermediate, vxRen::FBOTexture2D::kColor);
    // The previous map is reused when size and format match; comparing the width is enough, as the
    // maps are square. A new framebuffer needs its texture and sampler keys renewed with it, or
    // they would still name the old one.
    if (!mShadowMap || mShadowMap->info().width != size || mShadowMap->info().colorFormat != format) {
        mShadowMap = drawSystem.getFBOPool().getKey(blurInfo);
        mShadowMapTexture = vxKRCache::Key<akGR::FBOTextureKeyData>::create(mShadowMap, vxRen::FBOTexture2D::kColor);
        mShadowMapSampler = mShadowMapTexture;
    }
    // Reads the first pass's result, not the depth map, so the order of the two passes matters.
    blurShadowPass(drawSystem, intermediateSampler, mShadowMap, 0, 1, size, pending->blur);
}

vxLinear::Normal SculptDirectionalLight::direction() const
{
    vxLinear::AffineMatrix eyeToWorld;
    mCamera.getEyeToWorld(eyeToWorld);
    // A direction is unaffected by the camera's translation. It comes from the finished map's
    // camera, so it keeps matching the shadows while a new map is being made.
    return vxLinear::Normal(vxLinear::Vector(0, 0, 1) * eyeToWorld);
}

vxUtil::Color SculptDirectionalLight::colorWithIntensity() const
{
    const float i = float(mIntensity);
    // The product is not clamped: a channel of 0.8 at intensity 2 gives 1.6.
    return vxUtil::Color{mColor.red * i, mColor.green * i, mColor.blue * i, mColor.alpha};
}

float SculptDirectionalLight::nearClip() const
{
    vxGeom::EyeSpaceFrustum frustum;
    mCamera.getFrustum(frustum);
    return float(frustum.getNearDist());
}

float SculptDirectionalLight::clipRange() const
{
    vxGeom::EyeSpaceFrustum frustum;
    mCamera.getFrustum(frustum);
    // With the near plane at 8 and the far plane at 14, the range is 6.
    return float(frustum.getFarDist() - frustum.getNearDist());
}

// Matrices and depth range belong to the finished map, whereas the shadow factor is the current
// setting. Direction and colour are not included; they come from direction() and
// colorWithIntensity().
void SculptDirectionalLight::applyShadow(akGR::LightShadowUniforms& uniforms) const
{
    uniforms.mShadowMap.setSampler2DKey(mShadowMapSampler);
    uniforms.mWorldToLight.mValue = mWorldToLight;
    uniforms.mWorldToLightClip.mValue = mWorldToLightClip;
    uniforms.mNearClip.mValue = nearClip();
    uniforms.mClipRange.mValue = clipRange();
    uniforms.mShadowFactor.mValue = float(mShadowFactor);
}

}  // namespace akDMG
