// akDMG::Default3DPipeline, the document's on-screen target, its 3D view of
// the "Data Model" scene and the overdraw mode of paint strokes.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Framework/DataModel/gui/akDMGGraphicsPipeline.h"

namespace akGR {
class Default3DScene;
class Default3DViewport;
class DrawSettings;
class RenderTarget;
class Scene;
class Viewport;
}  // namespace akGR

namespace akDMG {

class OverdrawScene;

/// Builds one render target "Document", cleared to (0.7, 0.7, 0.7, 1), at
/// the front of the draw system's targets, holding one 3D viewport
/// "Document" over the scene "Data Model", which it makes the active scene.
///
/// States: normal and overdraw. In overdraw the document viewport shows its
/// stored image (backing store) and the overdraw viewport draws the
/// overdraw scene over it, without a clear. Push and pop make the overdraw
/// scene the active one and restore the previous one; they nest one level.
/// Calls out of that order change nothing and say so on "Graphics Draw".
class Default3DPipeline : public GraphicsPipeline {
public:
    explicit Default3DPipeline(akGR::DrawSystem& system);
    /// Detaches its render target.
    ~Default3DPipeline() override;

    /// The box of the active scene's items; left alone without an item scene.
    void getBoundingBox(vxGeom::BoundingBox& box) const override;
    void setCamera(const vxGeom::Camera& camera) override;

    /// Copied into the document viewport's settings.
    void setDrawSettings(const akGR::DrawSettings& settings);
    const akGR::DrawSettings& getDrawSettings() const;

    /// Normal to overdraw: the overdraw viewport, with the document camera
    /// (akDMD::Camera of the call information), over a new overdraw scene.
    void beginOverdraw();
    /// Overdraw to normal: the stored image is dropped (its framebuffer kept
    /// while the overdraw scene still holds items), the overdraw viewport
    /// removed, the clear on again.
    void endOverdraw();
    void pushOverdrawScene();
    void popOverdrawScene();
    bool inOverdraw() const { return mOverdrawViewport.get() != nullptr; }

    const vx::Reference<akGR::RenderTarget>& getRenderTarget() const { return mRenderTarget; }
    const vx::Reference<akGR::Default3DScene>& getScene() const { return mScene; }
    const vx::Reference<akGR::Default3DViewport>& getViewport() const { return mViewport; }
    /// Null outside overdraw.
    const vx::Reference<OverdrawScene>& getOverdrawScene() const { return mOverdrawScene; }

private:
    vx::Reference<akGR::Default3DScene> mScene;
    vx::Reference<akGR::RenderTarget> mRenderTarget;
    vx::Reference<akGR::Default3DViewport> mViewport;
    vx::Reference<OverdrawScene> mOverdrawScene;
    vx::Reference<akGR::Viewport> mOverdrawViewport;
    vx::Reference<akGR::Scene> mRememberedScene;
    bool mPushed = false;
};

}  // namespace akDMG
