/*
 * Draws small squares through four shaders into an 8 × 8 framebuffer and compares single pixels
 * with values worked out by hand. The fixture supplies what the cases share: uniform depth images,
 * a square at a chosen window depth, and one orthographic camera whose viewport matches the
 * target. A drawing case sets a shader's colours and image keys, draws, and reads a pixel back; a
 * target that is drawn to again is cleared first. Images must outlive the draws that sample them,
 * so the fixture keeps their keys until the test ends.
 */
#include "Framework/DataModel/gui/Implicit/akGRImplicitShader.h"
#include "Framework/DataModel/gui/Implicit/akGRUVWidgetShader.h"
#include "Framework/DataModel/gui/Implicit/akGRXrayShaders.h"
#include "Framework/Graphics/akGRTestSupport.h"

#include <gtest/gtest.h>

namespace {

using grtest::byteOf;
using grtest::near;

class ImplicitShaders : public grtest::GraphicsTest {
protected:
    /// A uniform image whose red channel is `depth` and whose other channels
    /// are those a depth texture gives (0, 0, 1). The fixture holds it: a
    /// texture key does not keep its image.
    const akRES::ImageKey& depthImage(int depth)
    {
        // The reference points into a growing vector, so it holds only until the next call of
        // depthImage or hold. Callers pass it straight on to setImageKey.
        return held.emplace_back(grtest::imageKey(grtest::rgbaImage(8, 8, [depth](int, int) {
            return vxImage::Byte4{uint8_t(depth), 0, 0, 255};
        })));
    }
    /// The same for any image.
    const akRES::ImageKey& hold(vx::Reference<vxImage::ImageRGBA> image)
    {
        return held.emplace_back(grtest::imageKey(std::move(image)));
    }

    /// The square over the whole 8 × 8 view at the window depth `z` of
    /// grtest::orthoCamera (eye distances 1 to 100, the eye at z = 10).
    static vx::Reference<vxGeom::CompactMesh> squareAtDepth(double z)
    {
        vx::Reference<vxGeom::CompactMesh> mesh = grtest::square(-1, -1, 1, 1);
        // Under an orthographic camera the window depth is linear in the eye distance, 1 + 99z
        // here: z = 0.5 lies 50.5 from the eye, at a world z of -40.5.
        const float worldZ = float(10 - (1 + 99 * z));
        for (int v = 0; v < mesh->getNumVertices(); ++v)
            mesh->getVerticesRaw()[3 * v + 2] = worldZ;
        return mesh;
    }

    const vxGeom::Camera camera = grtest::orthoCamera(8, 8);
    // The fixture outlives the shaders, which are locals of the test bodies, so the images stay
    // alive for as long as a shader may sample them.
    std::vector<akRES::ImageKey> held;
};

TEST_F(ImplicitShaders, EveryShaderBuilds)
{
    const vx::Reference<akGR::Shader> shaders[] = {new akGR::ImplicitShader, new akGR::XrayShader(camera),
                                                   new akGR::UVXrayShader(camera), new akGR::UVWidgetShader};
    for (const vx::Reference<akGR::Shader>& shader : shaders) {
        EXPECT_TRUE(shader->enable(device())) << typeid(*shader).name();
        EXPECT_FALSE(shader->getAttributes(device()).empty());
        shader->disable(device());
    }
}

TEST_F(ImplicitShaders, TheBodyIsLitAlikeFromBothSidesAndOpaque)
{
    vx::Reference<akGR::ImplicitShader> shader(new akGR::ImplicitShader);
    shader->mColor.mValue = vxUtil::Color{0.46f, 0.44f, 0.40f, 0.5f};
    grtest::Framebuffer target(8, 8);
    // The normals below are unit vectors with a z of ±0.8, and the light falls along z, so each
    // channel is scaled by 0.8: red is 0.8 * 0.46 = 0.368, about 94. Alpha is 255 although the
    // colour's own alpha is 0.5.
    const std::vector<int> lit = {byteOf(0.8 * 0.46), byteOf(0.8 * 0.44), byteOf(0.8 * 0.40), 255};
    for (float side : {1.0f, -1.0f}) {
        vx::Reference<vxGeom::CompactMesh> mesh = grtest::square(-1, -1, 1, 1);
        // Only the normals are turned round; the winding stays, so culling plays no part in this
        // loop.
        for (int v = 0; v < 4; ++v)
            mesh->getNormals()[v] = {0, side * 0.6f, side * 0.8f};
        glClear(GL_COLOR_BUFFER_BIT);
        grtest::drawWith(*shader, *mesh, camera, device());
        EXPECT_TRUE(near(target.pixel(4, 4), lit, 2)) << side;
    }

    // Back faces are culled.
    vx::Reference<vxGeom::CompactMesh> back = grtest::square(-1, -1, 1, 1);
    const int reversed[] = {0, 2, 1, 3, 1, 2};
    back->copyTriangles(2, reversed);
    // Without this clear the lit pixel of the loop above would remain and hide that nothing was
    // drawn.
    glClear(GL_COLOR_BUFFER_BIT);
    grtest::drawWith(*shader, *back, camera, device());
    EXPECT_TRUE(near(target.pixel(4, 4), {0, 0, 0, 0}));
}

// The opacity that the x-ray fade gives a fragment at window depth z between
// depth images holding `front` and `back` (bytes).
TEST_F(ImplicitShaders, XrayOpacityFadesThroughTheBody)
{
    // The bytes 51 and 204 are the depths 0.2 and 0.8. Between them alpha falls from 1 to a floor
    // of 0.08, and behind the back depth it drops to 0. At z = 0.5 the fragment is halfway, so
    // alpha is 0.54. The case at 0.79 shows that the fade is not linear: a linear one would give
    // about 0.095 (byte 24), the eased one gives about 0.081 (byte 21), and the tolerance of 2
    // tells them apart.
    struct Case {
        const char* name;
        int front, back;
        double z;
        double alpha;
    } const cases[] = {
        {"in front", 51, 204, 0.1, 1.0},
        {"at the front", 51, 204, 0.2, 1.0},
        {"halfway", 51, 204, 0.5, 0.08 + 0.92 * 0.5},
        {"near the back", 51, 204, 0.79, 0.08 + 0.92 * (1 - 0.999178)},
        {"behind", 51, 204, 0.9, 0.0},
        // Off the body both images hold their cleared value: nothing hides
        // the fragment, wherever that value lies.
        {"cleared to 0", 0, 0, 0.5, 1.0},
        {"cleared to 1", 255, 255, 0.5, 1.0},
    };
    grtest::Framebuffer target(8, 8);
    for (const Case& c : cases) {
        vx::Reference<akGR::XrayShader> xray(new akGR::XrayShader(camera));
        vx::Reference<akGR::UVXrayShader> uvXray(new akGR::UVXrayShader(camera));
        xray->mColor.mValue = vxUtil::Color{0.2f, 0.4f, 0.6f, 1};
        // A white texture leaves the expected colour at 255 in each channel, so only alpha varies
        // between the cases.
        uvXray->mColorTex.setImageKey(hold(grtest::rgbaImage(2, 2,
                                                             [](int, int) {
                                                                 return vxImage::Byte4{255, 255, 255, 255};
                                                             })),
                                      false);
        // Both shaders carry the same fade block, so one loop gives them equal depth images and
        // the same alpha is expected of both.
        for (akGR::XrayFade* fade : {&xray->mFade, &uvXray->mFade}) {
            fade->mFront.setImageKey(depthImage(c.front), false);
            fade->mBack.setImageKey(depthImage(c.back), false);
        }
        glClear(GL_COLOR_BUFFER_BIT);
        grtest::drawWith(*xray, *squareAtDepth(c.z), camera, device());
        // The colour is expected unscaled even where alpha is 0: the fragment is written, neither
        // blended nor discarded.
        EXPECT_TRUE(near(target.pixel(4, 4), {byteOf(0.2), byteOf(0.4), byteOf(0.6), byteOf(c.alpha)}, 2)) << c.name;
        glClear(GL_COLOR_BUFFER_BIT);
        grtest::drawWith(*uvXray, *squareAtDepth(c.z), camera, device());
        EXPECT_TRUE(near(target.pixel(4, 4), {255, 255, 255, byteOf(c.alpha)}, 2)) << c.name << " (UV)";
    }
}

TEST_F(ImplicitShaders, XrayScalesTheWindowPositionByTheViewport)
{
    // Unequal sides make a swap of width and height show up.
    vxGeom::Camera wide = grtest::orthoCamera(640, 480);
    akGR::XrayShader shader(wide);
    EXPECT_FLOAT_EQ(shader.mFade.mXNorm.mValue, 1.0f / 640);
    EXPECT_FLOAT_EQ(shader.mFade.mYNorm.mValue, 1.0f / 480);
}

TEST_F(ImplicitShaders, UVXrayReadsTheColourTextureThroughTheMeshUVs)
{
    // Left half red, right half blue; the square's u runs left to right.
    vx::Reference<akGR::UVXrayShader> shader(new akGR::UVXrayShader(camera));
    shader->mColor.mValue = vxUtil::Color{1, 1, 1, 0.5f};
    shader->mColorTex.setImageKey(
        hold(grtest::rgbaImage(2, 1,
                               [](int x, int) {
                                   return x == 0 ? vxImage::Byte4{255, 0, 0, 255} : vxImage::Byte4{0, 0, 255, 255};
                               })),
        false);
    // Equal front and back depths switch the fade off, so the alpha read below comes from mColor
    // alone: 0.5 gives 128.
    shader->mFade.mFront.setImageKey(depthImage(255), false);
    shader->mFade.mBack.setImageKey(depthImage(255), false);
    grtest::Framebuffer target(8, 8);
    grtest::drawWith(*shader, *squareAtDepth(0.5), camera, device());
    // The centres of the outer columns lie at u = 1/16 and 15/16, well away from the seam between
    // the two texels at u = 0.5.
    EXPECT_TRUE(near(target.pixel(0, 4), {255, 0, 0, 128}, 2));
    EXPECT_TRUE(near(target.pixel(7, 4), {0, 0, 255, 128}, 2));
}

TEST_F(ImplicitShaders, TheWidgetDiscardsFullyTransparentTexels)
{
    // Left texel transparent, right texel nearly so.
    vx::Reference<akGR::UVWidgetShader> shader(new akGR::UVWidgetShader);
    shader->mTexture.setImageKey(
        hold(grtest::rgbaImage(2, 1,
                               [](int x, int) {
                                   return vxImage::Byte4{200, 100, 50, uint8_t(x == 0 ? 0 : 2)};
                               })),
        false);
    // White in both factors passes the texel through unchanged, so the first draw tests the
    // texture's alpha alone.
    shader->mColor.mValue = vxUtil::Color{1, 1, 1, 1};
    shader->mColorMult.mValue = vxUtil::Color{1, 1, 1, 1};
    grtest::Framebuffer target(8, 8);
    grtest::drawWith(*shader, *grtest::square(-1, -1, 1, 1), camera, device());
    // The transparent texel's colour is (200, 100, 50), so zeros in those channels too prove that
    // the fragment was discarded and not merely written with alpha 0. An alpha of 2 is enough to
    // be kept.
    EXPECT_TRUE(near(target.pixel(0, 4), {0, 0, 0, 0}, 0));
    EXPECT_TRUE(near(target.pixel(7, 4), {200, 100, 50, 2}, 1));

    // The colour and the multiplier count: a zero multiplied alpha is discarded too.
    shader->mColorMult.mValue = vxUtil::Color{0.5f, 1, 1, 0};
    // A discarded fragment leaves the old pixel, here (200, 100, 50, 2) from the first draw, so
    // the target has to be emptied before the second.
    glClear(GL_COLOR_BUFFER_BIT);
    grtest::drawWith(*shader, *grtest::square(-1, -1, 1, 1), camera, device());
    EXPECT_TRUE(near(target.pixel(7, 4), {0, 0, 0, 0}, 0));
}

}  // namespace
