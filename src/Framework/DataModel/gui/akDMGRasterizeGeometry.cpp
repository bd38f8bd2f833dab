/*
 * Draws one geometry into an existing framebuffer by building a throwaway target, viewport and
 * scene round it. The camera is computed from the framebuffer's own size, so the geometry's
 * coordinates are pixels. The geometry is emitted into the temporary scene first, and the target
 * then draws that scene at once.
 */
#include "Framework/DataModel/gui/akDMGRasterizeGeometry.h"

#include "Components/Geometry/defn/spatial/vxGeomCamera.h"
#include "Framework/Graphics/Scene/akGRActiveSceneScope.h"
#include "Framework/Graphics/Scene/akGRSimpleScene.h"
#include "Framework/Graphics/Utility/akGRDrawUtils.h"
#include "Framework/Graphics/akGRDraw.h"
#include "Framework/Graphics/akGRDrawContext.h"
#include "Framework/Graphics/akGRDrawSystem.h"
#include "Framework/Graphics/akGRTextureRenderTarget.h"
#include "Framework/Graphics/akGRViewport.h"

namespace akDMG {

void rasterizeGeometry(akGR::DrawContext& context, vx::Reference<akGR::Geometry> geometry, akGR::FBOKey fbo,
                       akGR::Shader* shader, void* owner)
{
    akGR::DrawSystem& drawSystem = *context.mDrawSystem;
    const int width = fbo->info().width;
    const int height = fbo->info().height;
    vxGeom::Viewport pixels;
    pixels.setSize(width, height);
    vxGeom::Camera camera;
    akGR::computeCamera2D(pixels, camera);

    vx::Reference<akGR::TextureRenderTarget> target = drawSystem.createTextureRenderTarget(fbo);
    target->mName = L"Paint Target";
    vx::Reference<akGR::SimpleScene> scene(new akGR::SimpleScene(drawSystem.getDeviceContext(), false));
    scene->setDebugString(L"Paint Scene");
    vx::Reference<akGR::Viewport> viewport(new akGR::Viewport(camera, scene));
    viewport->mName = L"Paint Viewport";
    target->addViewport(viewport.get());
    // The framebuffer keeps its texels: stamps blend over earlier paint.
    target->mClear = false;

    // Must stand before the Draw, which emits into the active scene; otherwise the item would land
    // in the caller's scene. The scope puts the earlier scene back on return.
    const akGR::ActiveSceneScope active(drawSystem, scene);
    {
        akGR::Draw draw(context, owner, false);
        draw.setType(0);
        draw.setDepthInteraction(akGR::kDepthTested);
        draw.setDrawable(true);
        draw.setPickable(false);
        draw.setDebugString("RasterizeCharts");
        draw.setShader(shader);
        draw.setGeometry(std::move(geometry));
        draw.emit();
    }
    // Runs after the block above has closed the Draw, so the scene already holds the item.
    target->draw(*drawSystem.getRenDeviceContext());
}

}  // namespace akDMG
