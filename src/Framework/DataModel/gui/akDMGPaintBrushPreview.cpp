/*
 * Paints a sample stroke into a pooled framebuffer and reads it back into the target image. An
 * empty scene first clears the framebuffer to white; then 20 paint shaders, one for each stamp,
 * are rasterized over it with the same rectangle and mask. All positions are in pixels of the
 * target. The target's address also serves as the owner key of the draw data, which is deleted
 * before the read-back.
 */
#include "Framework/DataModel/gui/akDMGPaintBrushPreview.h"

#include "Components/Geometry/defn/spatial/vxGeomCamera.h"
#include "Framework/DataModel/gui/akDMGMaskGenerator.h"
#include "Framework/DataModel/gui/akDMGRasterizeGeometry.h"
#include "Framework/Graphics/Geometry/akGRCompactMeshGeometry.h"
#include "Framework/Graphics/Materials/Shaders/akGRPaintShader.h"
#include "Framework/Graphics/Scene/akGRSimpleScene.h"
#include "Framework/Graphics/Utility/akGRDrawUtils.h"
#include "Framework/Graphics/akGRDraw.h"
#include "Framework/Graphics/akGRDrawContext.h"
#include "Framework/Graphics/akGRDrawSystem.h"
#include "Framework/Graphics/akGRFBOPool.h"
#include "Framework/Graphics/akGRTextureRenderTarget.h"
#include "Framework/Graphics/akGRViewport.h"
#include "Framework/Resources/akRESImageResource.h"

#include <cmath>
#include <numbers>

namespace akDMG {

void paintBrushPreview(vx::Reference<vxImage::Image> target, akRES::ImageKey brushImage)
{
    akGR::DrawSystem& drawSystem = *akGR::currentDrawSystem();
    const int width = target->width();
    const int height = target->height();
    const akGR::FBOKey fbo = drawSystem.getFBOPool().getKey(
        vxRen::FBOInfo(width, height, false, false, false, vxRen::FBOInfo::kRGBA8));
    // The framebuffer must keep its contents from the clear to the read-back, so it stays locked
    // until the end. An early return added in between would have to unlock it.
    fbo.lockResource();
    akGR::DrawContext context(&drawSystem, drawSystem.allocateID());
    drawSystem.getDrawData(target.get(), true);
    vxGeom::Viewport pixels;
    pixels.setSize(width, height);
    vxGeom::Camera camera;
    akGR::computeCamera2D(pixels, camera);

    {
        // White under the stamps: one frame of an empty scene.
        vx::Reference<akGR::TextureRenderTarget> clear = drawSystem.createTextureRenderTarget(fbo);
        clear->mName = L"Paint Target";
        clear->mClearColor = vxUtil::Color{1, 1, 1, 1};
        vx::Reference<akGR::SimpleScene> scene(new akGR::SimpleScene(drawSystem.getDeviceContext(), true));
        scene->setDebugString(L"Paint Scene");
        vx::Reference<akGR::Viewport> viewport(new akGR::Viewport(camera, scene));
        viewport->mName = L"Paint Viewport";
        clear->addViewport(viewport.get());
        clear->draw(*drawSystem.getRenDeviceContext());
    }

    // The rectangle covers the whole target for every stamp; the shader's matrix and mask decide
    // where paint lands.
    const vx::Reference<akGR::Geometry> rectangle(new akGR::CompactMeshGeometry(
        akGR::quadMesh(vxLinear::Range2d(0, 0, width, height), akGR::kCoordinatesUp)));
    const akRES::ImageKey mask(vxKRCache::Key<akRES::ProceduralImageKeyData>::create(
        vx::Reference<akRES::ImageGenerator>(new MaskGenerator(64, 64))));
    const vx::Reference<vxImage::Image> brushPixels = brushImage.access()->getImage();
    int stampWidth = brushPixels->width();
    int stampHeight = brushPixels->height();
    // Only wider images are shrunk. On a target 420 wide the limit is 126, so a brush image of 252
    // by 126 becomes a stamp of 126 by 63; one 100 wide keeps its size.
    const int widest = int(width * 0.3);
    if (widest < stampWidth) {
        stampHeight = int(double(stampHeight) * widest / stampWidth);
        stampWidth = widest;
    }
    // Twenty centres at 21 divisions leave a step free at both ends: a width of 420 gives centres
    // from 20 to 400.
    const double step = width / 21.0;
    vxLinear::ProjMatrix worldToScreen;
    camera.getWorldToViewport(worldToScreen);
    const bool mipmap = akGR::PaintShader::useMipmapping(brushImage);
    for (int i = 0; i < 20; ++i) {
        const double x = (i + 1) * step;
        // The swing stops where the stamp meets the image's edge. With height 163 and stamp height
        // 63, i = 5 gives 81.5 + 50 = 131.5, and half a stamp more is 163.
        const double y = height / 2.0 + (height - stampHeight) / 2.0 * std::sin(i * std::numbers::pi / 10);
        // Screen pixels to the stamp's image square, centred on (x, y).
        vxLinear::AffineMatrix centre;
        // The viewport below starts at (x, y), so pixels are first moved by half a stamp. With x =
        // 20 and width 126, pixel 20 moves to 83, the middle of the span from 20 to 146, and
        // becomes clip 0.
        centre.translate(stampWidth / 2.0, stampHeight / 2.0, 0);
        vxGeom::Viewport stamp;
        stamp.setOrigin(x, y);
        stamp.setSize(stampWidth, stampHeight);
        stamp.setDepthRange(-1, 1);
        vxLinear::AffineMatrix stampToClip;
        stamp.getInverseViewTransform(stampToClip);

        vx::Reference<akGR::PaintShader> shader(new akGR::PaintShader);
        shader->mWorldToTexture.mValue =
            worldToScreen * vxLinear::ProjMatrix(centre) * vxLinear::ProjMatrix(stampToClip);
        shader->mTextureSampler.setImageKey(brushImage, mipmap);
        shader->mMaskSampler.setImageKey(mask, false);
        shader->mStrength.mValue = 1.0f;
        shader->mInvRadius.mValue = 1.0f / float(stampWidth);
        shader->mIntersectPt.mValue = vxLinear::PointFlt(float(x), float(y), 0.0f);
        rasterizeGeometry(context, rectangle, fbo, shader.get(), target.get());
    }

    // The stamps are in the framebuffer by now, so the identifier and draw data can go. The unlock
    // has to wait until the pixels are read.
    drawSystem.freeID(context.mDrawID);
    drawSystem.deleteDrawData(target.get());
    drawSystem.createTextureRenderTarget(fbo)->readPixels(target);
    fbo.unlockResource();
}

}  // namespace akDMG
