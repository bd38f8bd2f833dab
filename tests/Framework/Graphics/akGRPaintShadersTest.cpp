#include "Framework/Graphics/Materials/Shaders/akGRFillChartShader.h"
#include "Framework/Graphics/Materials/Shaders/akGRPaintShader.h"

#include "akGRTestSupport.h"

namespace {

// A chart standing in for a sculpt mesh's: the square over x and y from -1
// to 1 in the plane z = 0, whose texture coordinates span the target, so
// that texel (i, j) of a kPaintTarget-wide target holds mesh point
// (2 (i + 0.5) / kPaintTarget - 1, 2 (j + 0.5) / kPaintTarget - 1, 0).
constexpr int kPaintTarget = 64;

class PaintShadersTest : public grtest::GraphicsTest {
protected:
    void SetUp() override
    {
        GraphicsTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        target = std::make_unique<grtest::Framebuffer>(kPaintTarget, kPaintTarget);
        // What the paint scene gives: blending on, no depth test, no culling.
        vxRen::BlendState blend;
        blend.blendEnable(true);
        blend.blendFactors(vxRen::kSrcAlpha, vxRen::kOneMinusSrcAlpha);
        machine().applyAll(blend);
        vxRen::DepthStencilState depth;
        depth.depthTest(false);
        machine().applyAll(depth);
    }
    void TearDown() override
    {
        target.reset();
        GraphicsTest::TearDown();
    }
    /// Every texel (r, g, b, a) in bytes, then the chart drawn with the shader.
    void paintOver(akGR::Shader& shader, const std::vector<int>& old)
    {
        glClearColor(old[0] / 255.0f, old[1] / 255.0f, old[2] / 255.0f, old[3] / 255.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        grtest::drawWith(shader, *grtest::square(-1, -1, 1, 1), grtest::orthoCamera(kPaintTarget, kPaintTarget),
                         device());
    }
    /// The texel holding mesh point (x, y).
    std::vector<int> texel(double x, double y) const
    {
        return target->pixel(int((x + 1) / 2 * kPaintTarget), int((y + 1) / 2 * kPaintTarget));
    }

    std::unique_ptr<grtest::Framebuffer> target;
};

TEST_F(PaintShadersTest, AStampBlendsOnlyInsideTheImageSquareAndTheRadius)
{
    const akRES::ImageKey blue =
        grtest::imageKey(grtest::rgbaImage(4, 4, [](int, int) { return vxImage::Byte4{0, 0, 255, 255}; }));
    // Alpha 255 along the centre line but at its top (v = 1), 51.
    const akRES::ImageKey mask = grtest::imageKey(grtest::rgbaImage(
        1, 8, [](int, int y) { return vxImage::Byte4{255, 0, 0, (unsigned char)(y == 7 ? 51 : 255)}; }));
    akGR::PaintShader shader;
    shader.mTextureSampler.setImageKey(blue, false);
    shader.mMaskSampler.setImageKey(mask, false);
    // The image over x and y from -0.5 to 0.5; radius 0.6 round the origin.
    vxLinear::AffineMatrix scale(2.0);
    shader.mWorldToTexture.mValue = vxLinear::ProjMatrix(scale);
    shader.mStrength.mValue = 0.5f;
    shader.mInvRadius.mValue = 1 / 0.6f;
    shader.mIntersectPt.mValue = vxLinear::PointFlt(0.0f, 0.0f, 0.0f);
    const std::vector<int> green{0, 255, 0, 255};
    paintOver(shader, green);

    // Premultiplied "over": blue at alpha 0.5 plus the old texel times 0.5.
    EXPECT_TRUE(grtest::near(texel(0, 0), {0, 128, 128, 255}, 2));
    // Beyond the radius, inside the image: untouched.
    EXPECT_EQ(texel(0.45, 0.45), green);
    // Inside the radius, beyond the image square: untouched.
    EXPECT_EQ(texel(0.55, 0), green);
    EXPECT_EQ(texel(0, -0.55), green);
    // Near the radius the mask's top row fades the stamp: 51 × 0.5 of 255.
    EXPECT_TRUE(grtest::near(texel(0.42, 0.42), {0, 230, 25, 255}, 6));
}

TEST_F(PaintShadersTest, OnlySquareImagesWithAPowerOfTwoSideAreMipmapped)
{
    const auto sized = [](int width, int height) {
        return grtest::imageKey(grtest::rgbaImage(width, height, [](int, int) { return vxImage::Byte4{}; }));
    };
    EXPECT_TRUE(akGR::PaintShader::useMipmapping(sized(256, 256)));
    EXPECT_FALSE(akGR::PaintShader::useMipmapping(sized(256, 128)));
    EXPECT_FALSE(akGR::PaintShader::useMipmapping(sized(300, 300)));
}

TEST_F(PaintShadersTest, AFillReplacesTheAlphaAloneOrBlendsItsColour)
{
    const std::vector<int> old{40, 80, 120, 200};
    akGR::FillChartShader alphaOnly(true);
    alphaOnly.mColor.mValue = vxUtil::Color{0.2f, 0.4f, 0.6f, 0.0f};
    paintOver(alphaOnly, old);
    EXPECT_EQ(texel(0, 0), (std::vector<int>{40, 80, 120, 0}));
    EXPECT_EQ(texel(-0.99, 0.99), (std::vector<int>{40, 80, 120, 0}));

    akGR::FillChartShader colour(false);
    colour.mColor.mValue = vxUtil::Color{1, 0, 0, 1};
    paintOver(colour, old);
    EXPECT_EQ(texel(0.3, -0.7), (std::vector<int>{255, 0, 0, 255}));
}

}  // namespace
