/*
 * Draws one square that fills an 8 × 8 target with the modelling, render and ground plane shaders,
 * then compares the pixel (3, 3) with bytes worked out on the CPU. placeLight replaces the real
 * light matrices with constant ones and texelKey gives maps of one value, so the shadow lookup is
 * the same at every pixel and one pixel is enough. lightAmount repeats the shadow formula for the
 * expected light. The image keys have to outlive the shaders' draws, so the fixture holds them
 * until TearDown.
 */
#include "Framework/Graphics/Materials/Shaders/akGRGroundPlaneShader.h"
#include "Framework/Graphics/Materials/Shaders/akGRRenderShader.h"
#include "Framework/Graphics/Materials/Shaders/akGRSculptShader.h"
#include "akGRTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace akGR;
using grtest::byteOf;
using grtest::near;


/// Sends every point to the middle of its shadow map, at depth `depth` in
/// front of the light (near clip 0, range 1).
void placeLight(LightShadowUniforms& light, const akRES::ImageKey& map, float depth, float factor)
{
    light.mShadowMap.setImageKey(map, false);
    // Only the last row is set, so the point's own coordinates drop out and x and y come out as
    // 0.5 with w = 1.
    vxLinear::ProjMatrixFlt toMiddle(0.0f);
    toMiddle.m[3][0] = toMiddle.m[3][1] = 0.5f;
    toMiddle.m[3][3] = 1;
    light.mWorldToLightClip.mValue = toMiddle;
    vxLinear::ProjMatrixFlt atDepth(0.0f);
    // Eye space looks down -z, so a point `depth` in front of the light has z = -depth.
    atDepth.m[3][2] = -depth;
    atDepth.m[3][3] = 1;
    light.mWorldToLight.mValue = atDepth;
    light.mNearClip.mValue = 0;
    light.mClipRange.mValue = 1;
    light.mShadowFactor.mValue = factor;
}

/// The light a map of moments (m1, m2) lets through at depth d.
double lightAmount(double m1, double m2, double d, double varianceFloor)
{
    // Chebyshev's bound from the two moments. The floor matters where rounding to bytes spoils the
    // variance: for (128, 64), 0.2510 - 0.5020² is about -0.001, so 0.001 is used. At d = 0.8 that
    // gives 0.001 / (0.001 + 0.0888), about 0.011.
    const double variance = std::max(m2 - m1 * m1, varianceFloor);
    const double pmax = variance / (variance + (d - m1) * (d - m1));
    // The bound holds only behind the mean depth; in front of it nothing shades the point, so the
    // light is full.
    return std::max(pmax, d < m1 ? 1.0 : 0.0);
}

class SculptShaders : public grtest::GraphicsTest {
protected:
    /// A 2 × 2 texture of the given bytes, kept for the test (a texture key
    /// does not keep its image key).
    akRES::ImageKey texelKey(unsigned char r, unsigned char g, unsigned char b, unsigned char a)
    {
        // All four texels are alike, so the place and filter of the lookup make no difference.
        mImages.push_back(
            grtest::imageKey(grtest::rgbaImage(2, 2, [&](int, int) { return vxImage::Byte4{r, g, b, a}; })));
        return mImages.back();
    }
    void TearDown() override
    {
        // The keys are locked in the cache, which the base TearDown destroys, so they have to go
        // first.
        mImages.clear();
        grtest::GraphicsTest::TearDown();
    }

private:
    std::vector<akRES::ImageKey> mImages;
};

TEST_F(SculptShaders, TheModellingShaderLightsFromTheEyeAndCullsBackFaces)
{
    vx::Reference<SculptShader> shader(new SculptShader);
    shader->mTexture.setImageKey(texelKey(200, 100, 50, 255), false);
    grtest::Framebuffer target(8, 8);
    const vxGeom::Camera camera = grtest::orthoCamera(8, 8);

    grtest::drawWith(*shader, *grtest::square(-1, -1, 1, 1), camera, device());
    EXPECT_TRUE(near(target.pixel(3, 3), {200, 100, 50, 255}));

    // Normals at 60 degrees from the eye: half the light.
    vx::Reference<vxGeom::CompactMesh> tilted = grtest::square(-1, -1, 1, 1);
    // The normal has unit length (0.75 + 0.25 = 1) and its z, the cosine to the eye, is 0.5.
    for (int v = 0; v < 4; ++v)
        tilted->getNormals()[v] = {std::sqrt(0.75), 0, 0.5};
    grtest::drawWith(*shader, *tilted, camera, device());
    EXPECT_TRUE(near(target.pixel(3, 3), {100, 50, 25, 255}));

    // A front face whose normals point away from the eye is black.
    vx::Reference<vxGeom::CompactMesh> away = grtest::square(-1, -1, 1, 1);
    for (int v = 0; v < 4; ++v)
        away->getNormals()[v] = {0, 0, -1};
    grtest::drawWith(*shader, *away, camera, device());
    EXPECT_TRUE(near(target.pixel(3, 3), {0, 0, 0, 255}));

    // A face wound clockwise is culled.
    glClear(GL_COLOR_BUFFER_BIT);
    vx::Reference<vxGeom::CompactMesh> back = grtest::square(-1, -1, 1, 1);
    // Only the winding is reversed; the normals still face the eye, so lighting cannot be what
    // hides the square.
    const int reversed[] = {0, 2, 1, 3, 1, 2};
    back->copyTriangles(2, reversed);
    grtest::drawWith(*shader, *back, camera, device());
    // Alpha 0 is the cleared target; a square drawn in black would have left alpha 255, as above.
    EXPECT_TRUE(near(target.pixel(3, 3), {0, 0, 0, 0}));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(SculptShaders, TheRenderShaderDimsEachLightByItsShadow)
{
    struct Case {
        const char* name;
        unsigned char m1, m2;
        float depth, factor;
        bool lit;  // fully lit whatever the variance
    } const cases[] = {
        {"in front of the stored depth", 128, 64, 0.3f, 1, true},
        {"behind it", 128, 64, 0.8f, 1, false},
        {"behind it, half the shadow", 128, 64, 0.8f, 0.5f, false},
        {"behind it, no shadow", 128, 64, 0.8f, 0, false},
        {"soft: a wide variance", 100, 120, 0.6f, 1, false},
        {"beyond the range, not clamped", 255, 255, 1.5f, 1, false},
    };
    grtest::Framebuffer target(8, 8);
    const vxGeom::Camera camera = grtest::orthoCamera(8, 8);
    for (const Case& c : cases) {
        vx::Reference<RenderShader> shader(new RenderShader);
        shader->mTexture.setImageKey(texelKey(255, 255, 255, 255), false);
        // Only light 1, white and straight on; lights 2 and 3 black.
        placeLight(shader->mLights[0], texelKey(c.m1, c.m2, 0, 255), c.depth, c.factor);
        shader->mDirections[0].mValue = vxLinear::Normal::z;
        shader->mColors[0].mValue = vxUtil::Color{1, 1, 1, 1};
        // Black lights add nothing, so their shadow maps can stay unset.
        shader->mColors[1].mValue = shader->mColors[2].mValue = vxUtil::Color{0, 0, 0, 1};
        grtest::drawWith(*shader, *grtest::square(-1, -1, 1, 1), camera, device());

        const double s = lightAmount(c.m1 / 255.0, c.m2 / 255.0, c.depth, 0.001);
        // Pins the helper itself: in front of the stored depth it has to answer exactly 1.
        if (c.lit) {
            EXPECT_EQ(s, 1.0) << c.name;
        }
        // 0.2 is there without any light. Behind the stored depth at 0.8 with factor 1, s is about
        // 0.011, so the sum is 0.211 and the byte 54; with factor 0.5 it is 180. Sums above 1 are
        // clamped to 255.
        const int expected = byteOf(0.2 + 1 - (1 - s) * c.factor);
        EXPECT_TRUE(near(target.pixel(3, 3), {expected, expected, expected, 255}, 2)) << c.name;
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(SculptShaders, TheGroundPlaneDarkensBySummedShadowsUpToTheStrongestFactor)
{
    // `alpha` is the darkness expected of the plane. In the first case the factors add up to 1,
    // which would leave almost black without the cap. In the last, depth 1.5 is clamped to 1,
    // equal to the stored depth, so no shadow falls.
    struct Case {
        const char* name;
        unsigned char m1, m2;
        float depth;
        float factors[3];
        double alpha;
    } const cases[] = {
        {"three overlapping shadows, capped", 128, 64, 0.9f, {0.5f, 0.3f, 0.2f}, 0.51},
        {"no shadow factor, no shadow", 128, 64, 0.9f, {0, 0, 0}, 0},
        {"in front of the stored depth", 128, 64, 0.2f, {1, 1, 1}, 0},
        {"beyond the range, clamped to its end", 255, 255, 1.5f, {1, 0, 0}, 0},
    };
    grtest::Framebuffer target(8, 8);
    const vxGeom::Camera camera = grtest::orthoCamera(8, 8);
    for (const Case& c : cases) {
        vx::Reference<GroundPlaneShader> shader(new GroundPlaneShader);
        for (int k = 0; k < 3; ++k)
            placeLight(shader->mLights[k], texelKey(c.m1, c.m2, 0, 255), c.depth, c.factors[k]);
        // Over white, a black plane of opacity alpha leaves 1 - alpha: 0.51 gives byte 125.
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        grtest::drawWith(*shader, *grtest::square(-1, -1, 1, 1), camera, device());
        const int behind = byteOf(1 - c.alpha);
        EXPECT_TRUE(near(target.pixel(3, 3), {behind, behind, behind, 255}, 2)) << c.name;
    }
    // The clear colour belongs to the context and outlives the target, so GL's default is put
    // back.
    glClearColor(0, 0, 0, 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
