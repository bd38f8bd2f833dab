/*
 * Checks paint brushes at two levels: the world-to-texture matrix, strength and radius that
 * apply() puts into a paint shader, and the texels such a shader leaves in a framebuffer. The
 * placement tests push world points through the matrix and compare them with the image's corners,
 * so they need no drawing. The last test draws a square with the shader and reads the framebuffer
 * back. All of them use one 64 × 64 orthographic camera, which shows x and y from -1 to 1.
 */
#include "Framework/DataModel/gui/akDMGPaintBrush.h"
#include "Framework/DataModel/gui/akDMGMaskGenerator.h"
#include "Framework/DataModel/gui/akDMGRasterizeGeometry.h"

#include "Framework/Graphics/akGRDrawContext.h"
#include "Framework/Graphics/akGRTestSupport.h"
#include "Framework/Graphics/akGRTextureRenderTarget.h"
#include "Framework/Graphics/Materials/Shaders/akGRPaintShader.h"

namespace {

/// Where a point lands in the brush image's clip square ([-1, 1] over it);
/// the size is single precision.
vxLinear::Point brushClip(const akGR::PaintShader& shader, const vxLinear::Point& p)
{
    return vxLinear::Point(p * shader.mWorldToTexture.mValue);
}

// Compares x and y only, as depth has no place in the image. The tolerance of 1e-6 leaves room for
// the rounding of a float size, and a failure prints both points.
testing::AssertionResult landsAt(const akGR::PaintShader& shader, const vxLinear::Point& p, double x, double y)
{
    const vxLinear::Point at = brushClip(shader, p);
    if (std::abs(at.mX - x) < 1e-6 && std::abs(at.mY - y) < 1e-6)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << at.mX << ", " << at.mY << ") instead of (" << x << ", " << y << ")";
}

class PaintBrushTest : public grtest::GraphicsTest {
protected:
    akSCP::BrushParams params(float size, float strength)
    {
        akSCP::BrushParams p;
        p.setSize(size);
        p.setStrength(strength);
        return p;
    }
    static akRES::ImageKey maskKey()
    {
        // The key wraps a generator rather than pixels, so the 64 × 64 mask is made procedurally.
        return akRES::ImageKey(vxKRCache::Key<akRES::ProceduralImageKeyData>::create(
            vx::Reference<akRES::ImageGenerator>(new akDMG::MaskGenerator(64, 64))));
    }
    const vxGeom::Camera camera = grtest::orthoCamera(64, 64);
};

TEST_F(PaintBrushTest, TheNormalBrushLaysTheImageOnTheTangentSquareFacingTheViewer)
{
    vx::Reference<akDMG::PaintBrush> brush(new akDMG::NormalPaintBrush);
    EXPECT_FLOAT_EQ(brush->params().mSize, 0.05f);
    EXPECT_FLOAT_EQ(brush->params().mStrength, 0.2f);
    const vxLinear::Point at(0.2, 0.1, 0);
    // Without an image nothing would be sampled: the stamp paints nothing.
    EXPECT_EQ(brush->apply(params(0.05f, 0.7f), camera, {}, at, vxLinear::Normal::z)->mStrength.mValue, 0.0f);
    // The pixels are all zero because the placement tests never sample them; the brush only has to
    // have an image for its strength to count.
    const akRES::ImageKey image = grtest::imageKey(grtest::rgbaImage(4, 4, [](int, int) { return vxImage::Byte4{}; }));
    brush->setImage(image);
    // The normal pointing away and the second screen position must change nothing. A square
    // oriented by the normal alone would show the image mirrored on a surface seen from behind.
    for (const vxLinear::Normal& normal : {vxLinear::Normal::z, vxLinear::Normal(0, 0, -1)})
        for (const vxLinear::Point2& screen : {vxLinear::Point2(0, 0), vxLinear::Point2(40, 7)}) {
            const vx::Reference<akGR::PaintShader> shader = brush->apply(params(0.05f, 0.7f), camera, screen, at, normal);
            // The size is half the square's side: (0.15 - 0.2) / 0.05 = -1 and (0.05 - 0.1) / 0.05
            // = -1. Three corners settle both axes, so a flipped or turned image would fail here.
            EXPECT_TRUE(landsAt(*shader, {0.15, 0.05, 0}, -1, -1));
            EXPECT_TRUE(landsAt(*shader, {0.25, 0.05, 0}, 1, -1));
            EXPECT_TRUE(landsAt(*shader, {0.25, 0.15, 0}, 1, 1));
            // The strength comes from the parameters passed to apply(), not from the brush's own
            // default of 0.2.
            EXPECT_FLOAT_EQ(shader->mStrength.mValue, 0.7f);
            // 1 / 0.05 = 20.
            EXPECT_FLOAT_EQ(shader->mInvRadius.mValue, 20.0f);
            EXPECT_FLOAT_EQ(shader->mIntersectPt.mValue.mX, 0.2f);
        }

    // A mirrored view: the screen's right is -x, and the y axis flips with
    // it, so the image is seen unmirrored.
    vxGeom::Camera mirrored = camera;
    vxLinear::AffineMatrix worldToEye;
    mirrored.getWorldToEye(worldToEye);
    // Negating x in the copied camera's world-to-eye matrix swaps left and right and leaves the
    // shared camera as it was.
    worldToEye.scale(-1, 1, 1);
    mirrored.setWorldToEye(worldToEye);
    const vx::Reference<akGR::PaintShader> shader =
        brush->apply(params(0.05f, 1), mirrored, vxLinear::Point2(0, 0), at, vxLinear::Normal::z);
    // In the plain view (0.15, 0.15) would land at (-1, 1). Here x changes sign and y does not.
    EXPECT_TRUE(landsAt(*shader, {0.15, 0.15, 0}, 1, 1));
    EXPECT_TRUE(landsAt(*shader, {0.25, 0.05, 0}, -1, -1));
}

TEST_F(PaintBrushTest, TheScreenBrushProjectsTheImageWhereItWasFramed)
{
    vx::Reference<akDMG::PaintBrush> brush(new akDMG::ScreenPaintBrush);
    const akRES::ImageKey image = grtest::imageKey(grtest::rgbaImage(32, 16, [](int, int) { return vxImage::Byte4{}; }));
    brush->setImage(image);
    // Image pixels to screen pixels: the image's corner at pixel (16, 32).
    vxLinear::AffineMatrix placement;
    // The 32 × 16 image then covers pixels 16 to 48 across and 32 to 48 up. With 32 pixels to a
    // world unit, pixel 16 is 16 / 32 - 1 = -0.5 and pixel 32 is 0.
    placement.translate(16, 32, 0);
    brush->setTransform(placement);
    const vx::Reference<akGR::PaintShader> shader =
        brush->apply(params(0.1f, 1), camera, vxLinear::Point2(3, 3), vxLinear::Point(0, 0, 0), vxLinear::Normal::z);
    // Pixel (16, 32) is the world point (-0.5, 0); pixel (48, 48) is (0.5, 0.5).
    EXPECT_TRUE(landsAt(*shader, {-0.5, 0, 0}, -1, -1));
    // The size of 0.1, the screen point (3, 3) and the hit point at the origin leave no trace in
    // the result: the placement alone decides where the image lies.
    EXPECT_TRUE(landsAt(*shader, {0.5, 0.5, 0}, 1, 1));
}

TEST_F(PaintBrushTest, AStampRasterisedIntoAFramebufferPaintsOnlyWithinItsSize)
{
    constexpr int kTexels = 32;
    const akGR::FBOKey fbo = drawSystem->createFBOKey(vxRen::FBOInfo(kTexels, kTexels, false, false, false,
                                                                     vxRen::FBOInfo::kRGBA8));
    // Held until the read-back is done, so that the cache cannot drop the framebuffer and lose the
    // white base or the paint between the steps.
    fbo.lockResource();
    vx::Reference<akGR::TextureRenderTarget> texels = drawSystem->createTextureRenderTarget(fbo);
    // On a white base, blue paint shows as a loss of red and green, and an untouched texel can be
    // compared exactly.
    texels->writePixels(
        grtest::rgbaImage(kTexels, kTexels, [](int, int) { return vxImage::Byte4{255, 255, 255, 255}; }));

    vx::Reference<akDMG::PaintBrush> brush(new akDMG::NormalPaintBrush);
    const akRES::ImageKey blue = grtest::imageKey(grtest::rgbaImage(4, 4, [](int, int) { return vxImage::Byte4{0, 0, 255, 255}; }));
    brush->setImage(blue);
    brush->setMask(maskKey());
    const vx::Reference<akGR::PaintShader> shader =
        brush->apply(params(0.25f, 1), camera, vxLinear::Point2(), vxLinear::Point(0, 0, 0), vxLinear::Normal::z);
    akGR::DrawContext context(drawSystem.get(), drawSystem->allocateID());
    // Only the address matters: it names the draw data made here, so that the same address can
    // delete it afterwards.
    int owner = 0;
    // A chart over x and y from -1 to 1 whose texture coordinates span the
    // framebuffer.
    akDMG::rasterizeGeometry(context, new akGR::CompactMeshGeometry(grtest::square(-1, -1, 1, 1)), fbo, shader.get(),
                             &owner);
    drawSystem->deleteDrawData(&owner);
    drawSystem->freeID(context.mDrawID);

    vx::Reference<vxImage::ImageRGBA> read(new vxImage::ImageRGBA);
    texels->readPixels(read);
    const auto texel = [&](double x, double y) {
        // Maps -1 to 1 onto 32 texels, row by row: x = 0.5 gives int(1.5 / 2 * 32) = column 24.
        const auto& p = static_cast<const vxImage::Byte4*>(
            read->rawData())[int((y + 1) / 2 * kTexels) * kTexels + int((x + 1) / 2 * kTexels)];
        return std::vector<int>{p.r, p.g, p.b, p.a};
    };
    // Near the centre the mask's alpha is close to 1 (linearly sampled).
    EXPECT_TRUE(grtest::near(texel(0.02, 0.02), {20, 20, 255, 255}, 20));
    // Column 24 is centred on x = 0.53, well beyond the radius of 0.25.
    EXPECT_EQ(texel(0.5, 0), (std::vector<int>{255, 255, 255, 255}));
    // Texel (12, 12) is centred on -0.22 in both axes. That is inside the image's square, which
    // reaches to -0.25, but 0.31 from the centre, so the stamp has to be round to leave it white.
    EXPECT_EQ(texel(-0.2, -0.2), (std::vector<int>{255, 255, 255, 255}));
    fbo.unlockResource();
}

}  // namespace
