/*
 * Sets up the document's view on the draw system and switches it in and out of overdraw.
 * beginOverdraw has the document viewport show its stored image and adds a second viewport over a
 * fresh scene; pushOverdrawScene then makes that scene the active one until popOverdrawScene
 * restores the previous one. The overdraw viewport's presence marks the mode, while mPushed
 * separately tracks the push, so a pop still works after endOverdraw.
 */
#include "Framework/DataModel/gui/akDMGDefault3DPipeline.h"

#include "Components/Geometry/defn/spatial/vxGeomBoundingBox.h"
#include "Framework/DataModel/defn/Attributes/akDMDCamera.h"
#include "Framework/DataModel/gui/akDMGOverdrawScene.h"
#include "Framework/Graphics/Scene/akGRDefault3DScene.h"
#include "Framework/Graphics/akGRDefault3DViewport.h"
#include "Framework/Graphics/akGRDrawSystem.h"
#include "Framework/Graphics/akGRRenderTarget.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Support/akSupportDebugPrint.h"

namespace akDMG {

Default3DPipeline::Default3DPipeline(akGR::DrawSystem& system) : GraphicsPipeline(system)
{
    mRenderTarget = system.createRenderTarget();
    mRenderTarget->mName = L"Document";
    mRenderTarget->mClearColor = vxUtil::Color{0.7f, 0.7f, 0.7f, 1.0f};
    mScene = new akGR::Default3DScene(akGR::Default3DScene::kListScene, system.getDeviceContext());
    mScene->setDebugString(L"Data Model");
    mViewport = new akGR::Default3DViewport(vxGeom::Camera(), mScene, akGR::DrawSettings());
    mViewport->mName = L"Document";
    mRenderTarget->addViewport(mViewport.get());
    system.setActiveScene(mScene);
    system.attachRenderTarget(mRenderTarget, true);
}

Default3DPipeline::~Default3DPipeline()
{
    // Undoes the constructor's attachRenderTarget, so the draw system must still exist here.
    mDrawSystem.detachRenderTarget(mRenderTarget);
}

// Reaches the document viewport only; the overdraw viewport is given its camera in beginOverdraw.
void Default3DPipeline::setCamera(const vxGeom::Camera& camera)
{
    mViewport->setCamera(camera);
}

void Default3DPipeline::getBoundingBox(vxGeom::BoundingBox& box) const
{
    // Asks the active scene instead of mScene, so between push and pop it is the overdraw scene
    // that is asked. With no active scene the cast gives null and the box stays as the caller
    // passed it.
    vx::Reference<akGR::Scene> active = mDrawSystem.getActiveScene();
    if (auto* scene = dynamic_cast<akGR::DrawItemScene*>(active.get())) {
        scene->getBoundingBox(box, nullptr);
        return;
    }
    akSupport::DebugPrint trace("Default3DPipeline::getBoundingBox", akSupport::kDebugGraphicsDraw);
    trace("No box: the active scene makes no draw items.");
}

void Default3DPipeline::setDrawSettings(const akGR::DrawSettings& settings)
{
    mViewport->mSettings = settings;
}

const akGR::DrawSettings& Default3DPipeline::getDrawSettings() const
{
    return mViewport->mSettings;
}

void Default3DPipeline::beginOverdraw()
{
    akSupport::DebugPrint trace("Default3DPipeline::beginOverdraw", akSupport::kDebugGraphicsDraw);
    // A second begin would replace the scene and viewport references while the first overdraw
    // viewport is still in the render target.
    if (inOverdraw()) {
        trace("Ignored: overdraw has begun already.");
        return;
    }
    mViewport->setBackingStore(true);
    mOverdrawScene = new OverdrawScene(mDrawSystem.getDeviceContext());
    mOverdrawScene->setDebugString(L"Overdraw Scene");
    const akDMD::Camera* documentCamera = akSupport::ci().get<akDMD::Camera>();
    if (!documentCamera)
        trace("No document camera: the overdraw viewport takes the document viewport's.");
    mOverdrawViewport =
        new akGR::Viewport(documentCamera ? documentCamera->get() : mViewport->getCamera(), mOverdrawScene);
    mOverdrawViewport->mName = L"Overdraw Viewport";
    mRenderTarget->addViewport(mOverdrawViewport.get());
    mRenderTarget->mClear = false;
}

void Default3DPipeline::endOverdraw()
{
    if (!inOverdraw()) {
        akSupport::DebugPrint trace("Default3DPipeline::endOverdraw", akSupport::kDebugGraphicsDraw);
        trace("Outside overdraw: only the stored image and the clear are reset.");
    } else {
        // The stroke deletes its items after it ends overdraw.
        mOverdrawScene->keepWhileItems(mViewport->getBackingKey());
    }
    // Must follow keepWhileItems, which needs the backing key before the stored image is dropped.
    mViewport->setBackingStore(false);
    if (mOverdrawViewport)
        mRenderTarget->removeViewport(mOverdrawViewport.get());
    mRenderTarget->mClear = true;
    mOverdrawViewport = nullptr;
    mOverdrawScene = nullptr;
}

void Default3DPipeline::pushOverdrawScene()
{
    akSupport::DebugPrint trace("Default3DPipeline::pushOverdrawScene", akSupport::kDebugGraphicsDraw);
    if (mPushed) {
        trace("Ignored: the overdraw scene is pushed already.");
        return;
    }
    if (!inOverdraw())
        trace("Outside overdraw: nothing is drawn until the pop.");
    // Outside overdraw mOverdrawScene is null, so this leaves no active scene. The previous one is
    // remembered even then, and mPushed is set so that the pop brings it back.
    mRememberedScene = mDrawSystem.setActiveScene(mOverdrawScene);
    mPushed = true;
}

void Default3DPipeline::popOverdrawScene()
{
    // Tests the flag rather than mRememberedScene, which is null if no scene was active at the
    // push.
    if (!mPushed) {
        akSupport::DebugPrint trace("Default3DPipeline::popOverdrawScene", akSupport::kDebugGraphicsDraw);
        trace("Ignored: no overdraw scene is pushed.");
        return;
    }
    mDrawSystem.setActiveScene(mRememberedScene);
    // Drops the reference so that the pipeline does not keep the scene alive.
    mRememberedScene = nullptr;
    mPushed = false;
}

}  // namespace akDMG
