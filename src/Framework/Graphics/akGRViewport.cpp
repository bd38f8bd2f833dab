/*
 * Draws a scene through a camera, either straight into the bound framebuffer or by way of a stored
 * image. In the second case draw checks whether the held framebuffer still fits, renders the scene
 * into a pooled one if not, and then shows it as a textured quad. The key and the quad belong
 * together: rendering sets both, and changing the setting drops both.
 */
#include "Framework/Graphics/akGRViewport.h"

#include "Components/Render/gl/vxRenStateMachine.h"
#include "Framework/Graphics/Materials/Shaders/akGRUVTextureShader.h"
#include "Framework/Graphics/Scene/akGRScene.h"
#include "Framework/Graphics/Utility/akGRDrawUtils.h"
#include "Framework/Graphics/akGRDeviceContext.h"
#include "Framework/Graphics/akGRDraw.h"
#include "Framework/Graphics/akGRFBOPool.h"
#include "Framework/Support/akSupportDebugPrint.h"

namespace akGR {

Viewport::Viewport(const vxGeom::Camera& camera, vx::Reference<Scene> scene) : mCamera(camera), mScene(std::move(scene))
{
}

Viewport::~Viewport() = default;

void Viewport::setBackingStore(bool on)
{
    // Setting the same value again keeps the stored image.
    if (on == mBackingStore)
        return;
    mBackingStore = on;
    mBackingKey = FBOKey();
    mBackingQuad = nullptr;
}

void Viewport::log() const
{
    akSupport::DebugPrint trace("log", akSupport::kDebugGraphicsDraw);
    trace("View: %s", mName.asUTF8());
}

bool Viewport::backingStoreReusable(double width, double height) const
{
    // An empty key has no description to compare.
    if (!mBackingKey.hasData())
        return false;
    const vxRen::FBOInfo& info = mBackingKey->info();
    return info.width == width && info.height == height;
}

void Viewport::renderBackingStore(double width, double height)
{
    DeviceContext& context = *mScene->getDeviceContext();
    vxRen::FBOInfo info;
    info.width = int(width);
    info.height = int(height);
    info.depth = true;
    mBackingKey = context.getFBOPool().getKey(info);
    mBackingKey->bind();
    vxRen::StateMachine& machine = *context.stateMachine();
    machine.clearColorBuffer(vxUtil::Color{1, 0, 0, 1});
    machine.clearDepthStencilBuffer(1, 1.0f, 0);
    // The hooks run while the framebuffer is bound, so whatever they draw becomes part of the
    // image; they do not run again when it is reused.
    preDraw();
    mScene->draw(mCamera);
    postDraw();
    mBackingKey->unbind();
    // Covers the viewport in pixels, from (0, 0) to (800, 600) for that size, with v = 0 at the
    // bottom as in a GL texture.
    mBackingQuad = quadMesh(vxLinear::Range2d(0, 0, width, height), kCoordinatesUp);
}

void Viewport::draw()
{
    vxGeom::Viewport rectangle;
    mCamera.getViewport(rectangle);
    double width = 0, height = 0;
    rectangle.getSize(width, height);
    if (!mBackingStore) {
        preDraw();
        mScene->draw(mCamera);
        postDraw();
        return;
    }
    if (!backingStoreReusable(width, height)) {
        // Released before the new request, so the old framebuffer can go back to the pool first.
        mBackingKey = FBOKey();
        renderBackingStore(width, height);
    }
    // Needed after a fresh render too, which went only into the off-screen framebuffer.
    drawBackingStore();
}

void Viewport::drawBackingStore()
{
    // Callers may come here directly, before anything has been rendered.
    if (!mBackingQuad || !mBackingKey.hasData())
        return;
    DeviceContext& context = *mScene->getDeviceContext();
    vxRen::StateMachine& machine = *context.stateMachine();
    vxGeom::Camera camera2D;
    computeCamera2D(mCamera, camera2D, false);
    setViewport(context, camera2D);

    pushFlatStates(context);
    machine.matrixMode(vxRen::kTexture);
    // Resets the texture matrix, so that one left by earlier drawing cannot shift the image.
    machine.loadMatrix(vxLinear::AffineMatrix(1.0));
    loadCameraMatrices(context, camera2D);

    vx::Reference<UVTextureShader> shader(new UVTextureShader);
    if (shader->enable(context)) {
        const vx::list<vxRen::MeshAttribute>& attributes = shader->getAttributes(context);
        enableCompactMeshAttribs(*mBackingQuad, attributes);
        shader->mTexture.setSampler2DKey(mBackingKey);
        shader->setupUniforms(camera2D, context);
        drawMesh(camera2D, *mBackingQuad, mBackingQuad->hasSurfaceData());
        // Undone in the reverse order of the setup above.
        shader->clearUniforms(context);
        disableCompactMeshAttribs(attributes);
        shader->disable(context);
    }

    // Outside the branch, so the pushed states are restored even when the shader could not be
    // enabled.
    popFlatStates(context);
}

}  // namespace akGR
