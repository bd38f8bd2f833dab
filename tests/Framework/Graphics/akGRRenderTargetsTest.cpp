/*
 * Draws scenes through the draw system into small GL framebuffers and checks the pixels, the
 * number of scene draws and the settings in force. The fixture emits one green square into a
 * counting scene; tests then attach a render target whose viewport shows that scene, and one call
 * to the draw system runs target, viewport and scene in turn. The framebuffer helper has to exist
 * before that call, since the frame lands in it. Texture targets work on a framebuffer key
 * instead, which two tests lock from the first write to the last read.
 */
#include "Framework/Graphics/Materials/Shaders/akGRSolidColorShader.h"
#include "Framework/Graphics/Scene/akGRDefault3DScene.h"
#include "Framework/Graphics/Scene/akGRSimpleScene.h"
#include "Framework/Graphics/akGRDefault3DViewport.h"
#include "Framework/Graphics/akGRFBOPool.h"
#include "Framework/Graphics/akGRRenderTarget.h"
#include "Framework/Graphics/akGRTextureRenderTarget.h"
#include "Framework/Graphics/akGRViewport.h"
#include "Components/Render/gl/vxRenGLFBOTexture2D.h"
#include "akGRTestSupport.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using namespace akGR;

/// Counts its draws, drawing a green square over the middle of the view.
class CountingSimpleScene : public SimpleScene {
public:
    CountingSimpleScene(DeviceContext* context) : SimpleScene(context, true) {}
    void draw(const vxGeom::Camera& camera) override
    {
        // The count tells a real redraw from a reused image: a blitted backing store gives the
        // same pixels but leaves this number as it was.
        ++draws;
        SimpleScene::draw(camera);
    }
    int draws = 0;
};

/// A 3D scene whose draw notes the settings it was drawn with.
class SettingsScene : public Default3DScene {
public:
    explicit SettingsScene(DeviceContext* context) : Default3DScene(kListScene, context) {}
    // Nothing is rendered. The settings are copied during the call because the viewport puts the
    // scene's own back once the draw returns, so reading them afterwards would show the wrong
    // ones.
    void draw(const vxGeom::Camera&) override { drawnWith = getDrawSettings(); }
    DrawSettings drawnWith;
};

class RenderTargets : public grtest::GraphicsTest {
protected:
    void SetUp() override
    {
        grtest::GraphicsTest::SetUp();
        // A fatal failure or skip in the base SetUp just returns to here, so it must be tested
        // before the device and draw system are used.
        if (HasFatalFailure() || IsSkipped())
            return;
        scene = new CountingSimpleScene(&device());
        drawSystem->setActiveScene(scene);
        DrawContext context(drawSystem.get(), drawSystem->allocateID());
        // The address of owner labels these items, and TearDown deletes them by that same address;
        // its value is not read.
        Draw draw(context, &owner, false);
        draw.setColor(0, 1, 0, 1);
        // Half the view in each direction: of 8 x 8 pixels, (4, 4) lies inside the square and (0,
        // 0) outside, which is why the tests sample those two.
        draw.setMesh(grtest::square(-0.5, -0.5, 0.5, 0.5));
        draw.emit();
    }
    void TearDown() override
    {
        if (drawSystem) {
            drawSystem->deleteDrawData(&owner);
            drawSystem->setActiveScene(nullptr);
        }
        scene = nullptr;
        grtest::GraphicsTest::TearDown();
    }

    int owner = 0;
    vx::Reference<CountingSimpleScene> scene;
};

TEST_F(RenderTargets, AFrameClearsAndDrawsTheActiveViewports)
{
    grtest::Framebuffer target(8, 8);
    vx::Reference<RenderTarget> screen = drawSystem->createRenderTarget();
    screen->mClearColor = vxUtil::Color{0, 0, 1, 1};
    vx::Reference<Viewport> view(new Viewport(grtest::orthoCamera(8, 8), scene));
    screen->addViewport(view.get());
    drawSystem->attachRenderTarget(screen, false);
    drawSystem->draw();
    EXPECT_EQ(scene->draws, 1);
    EXPECT_EQ(target.pixel(4, 4), (std::vector<int>{0, 255, 0, 255}));
    EXPECT_EQ(target.pixel(0, 0), (std::vector<int>{0, 0, 255, 255}));

    // Inactive: cleared, not drawn.
    view->setActivate(false);
    drawSystem->draw();
    EXPECT_EQ(scene->draws, 1);
    EXPECT_EQ(target.pixel(4, 4), (std::vector<int>{0, 0, 255, 255}));

    // Without clearing, what was there stays.
    screen->mClear = false;
    // The view is still inactive, so with clearing off the frame has nothing to write, and the
    // yellow painted by hand here must survive it.
    glClearColor(1, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    drawSystem->draw();
    EXPECT_EQ(target.pixel(0, 0), (std::vector<int>{255, 255, 0, 255}));
    glClearColor(0, 0, 0, 0);
    screen->removeViewport(view.get());
    EXPECT_TRUE(screen->getViewports().empty());
    drawSystem->detachRenderTarget(screen);
}

TEST_F(RenderTargets, ABackingStoreIsReusedUntilTheSizeOrTheSettingChanges)
{
    vx::Reference<RenderTarget> screen = drawSystem->createRenderTarget();
    vx::Reference<Viewport> view(new Viewport(grtest::orthoCamera(8, 8), scene));
    view->setBackingStore(true);
    screen->addViewport(view.get());
    drawSystem->attachRenderTarget(screen, false);
    grtest::Framebuffer target(8, 8);
    drawSystem->draw();
    EXPECT_EQ(scene->draws, 1);
    // The image, blitted: the scene's square, and red where it drew nothing.
    EXPECT_EQ(target.pixel(4, 4), (std::vector<int>{0, 255, 0, 255}));
    EXPECT_EQ(target.pixel(0, 0), (std::vector<int>{255, 0, 0, 255}));
    drawSystem->draw();
    // Setting the value it already has must not discard the image, so three frames still cost one
    // scene draw.
    view->setBackingStore(true);
    drawSystem->draw();
    EXPECT_EQ(scene->draws, 1);
    EXPECT_EQ(target.pixel(4, 4), (std::vector<int>{0, 255, 0, 255}));

    // A 6 x 6 camera no longer fits the 8 x 8 image, so the scene is drawn a second time.
    view->setCamera(grtest::orthoCamera(6, 6));
    drawSystem->draw();
    EXPECT_EQ(scene->draws, 2);
    // Off and on again drops the stored image even though the setting ends where it began, which
    // costs the third draw.
    view->setBackingStore(false);
    view->setBackingStore(true);
    drawSystem->draw();
    EXPECT_EQ(scene->draws, 3);
    drawSystem->detachRenderTarget(screen);
}

TEST_F(RenderTargets, A3DViewportDrawsWithItsSettingsAndPutsTheScenesBack)
{
    vx::Reference<SettingsScene> scene3D(new SettingsScene(&device()));
    DrawSettings own;
    own.disableAll();
    own.setEnabled(DrawSettings::kOverlay, true);
    vx::Reference<Default3DViewport> view(new Default3DViewport(grtest::orthoCamera(4, 4), scene3D, own));
    view->draw();
    EXPECT_FALSE(scene3D->drawnWith.isEnabled(DrawSettings::kSurfaces));
    EXPECT_TRUE(scene3D->drawnWith.isEnabled(DrawSettings::kOverlay));
    // If the viewport left its settings behind, surfaces would now be off in the scene.
    EXPECT_TRUE(scene3D->getDrawSettings().isEnabled(DrawSettings::kSurfaces));
    EXPECT_FALSE(scene3D->getDrawSettings().isEnabled(DrawSettings::kBackFaces));
}

TEST(DrawSettings, DisableAllKeepsBackgroundLineWidthAndMapping)
{
    DrawSettings settings;
    vx::Reference<Shader> background(new SolidColorShader);
    settings.setBackground(background);
    settings.mLineWidth = 3;
    settings.disableAll();
    for (int item = 0; item < DrawSettings::kNumSceneItems; ++item)
        EXPECT_FALSE(settings.isEnabled(DrawSettings::SceneItem(item)));
    EXPECT_EQ(settings.getBackground(), background);
    EXPECT_EQ(settings.mLineWidth, 3);
    EXPECT_EQ(settings.mShaderMapping, &materialMapping);
    const DrawSettings copy = settings;
    EXPECT_EQ(copy.getBackground(), background);
}

TEST_F(RenderTargets, TextureTargetsDrawIntoTheirFramebufferAndReadItBack)
{
    vxRen::FBOInfo info;
    info.width = 4;
    info.height = 2;
    info.depth = true;
    vx::Reference<TextureRenderTarget> texture = drawSystem->createTextureRenderTarget(drawSystem->createFBOKey(info));
    texture->mClearColor = vxUtil::Color{1, 0, 1, 1};
    drawSystem->attachRenderTarget(texture, true);
    drawSystem->draw();
    EXPECT_FALSE(texture->isBound());
    // Starts at 1 x 1 so the checks below prove that readPixels resizes the image to the
    // framebuffer.
    vx::Reference<vxImage::ImageRGBA> image =
        grtest::rgbaImage(1, 1, [](int, int) { return vxImage::Byte4{0, 0, 0, 0}; });
    texture->readPixels(image);
    ASSERT_EQ(image->width(), 4);
    ASSERT_EQ(image->height(), 2);
    // Index 7 is the last of the 4 x 2 pixels. No viewport is attached, so it holds the magenta
    // clear colour.
    EXPECT_EQ(static_cast<vxImage::Byte4*>(image->rawData())[7], (vxImage::Byte4{255, 0, 255, 255}));
    drawSystem->detachRenderTarget(texture);
}

TEST_F(RenderTargets, ARangeOfRowsReadsThoseRowsOfTheFramebuffer)
{
    const FBOKey fbo = drawSystem->createFBOKey(vxRen::FBOInfo(3, 4, false, false, false, vxRen::FBOInfo::kRGBA8));
    fbo.lockResource();
    vx::Reference<TextureRenderTarget> texture = drawSystem->createTextureRenderTarget(fbo);
    const auto pixel = [](int x, int y) { return vxImage::Byte4{(unsigned char)x, (unsigned char)y, 7, 255}; };
    texture->writePixels(grtest::rgbaImage(3, 4, pixel));
    std::vector<vxImage::Byte4> rows(6, vxImage::Byte4{0, 0, 0, 0});
    ASSERT_TRUE(texture->readRows(1, 2, reinterpret_cast<char*>(rows.data())));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(rows[std::size_t(i)], pixel(i % 3, 1 + i / 3)) << "pixel " << i;
    // Ranges that leave rows 0 to 3 are refused: a negative start, rows 3 and 4 of a framebuffer
    // four high, and a negative count.
    for (const auto& [first, count] : {std::pair{-1, 1}, std::pair{3, 2}, std::pair{0, -1}})
        EXPECT_FALSE(texture->readRows(first, count, reinterpret_cast<char*>(rows.data())))
            << count << " rows from " << first;
    fbo.unlockResource();
}

TEST_F(RenderTargets, AFramebufferThatCannotBeReadLeavesTheImageAlone)
{
    const FBOKey fbo = drawSystem->createFBOKey(vxRen::FBOInfo(4, 2, false, false, false, vxRen::FBOInfo::kRGBA8));
    fbo.lockResource();
    vx::Reference<TextureRenderTarget> texture = drawSystem->createTextureRenderTarget(fbo);
    texture->writePixels(grtest::rgbaImage(4, 2, [](int, int) { return vxImage::Byte4{9, 9, 9, 9}; }));
    // As a lost context leaves it: the framebuffer no longer holds its
    // texture.
    auto* gl = dynamic_cast<vxRen::GLFBOTexture2D*>(fbo.access()->getFBO());
    ASSERT_NE(gl, nullptr);
    const GLuint name = gl->frameBufferObject().framebuffer();
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    glBindFramebuffer(GL_FRAMEBUFFER, name);
    // Texture 0 detaches the colour texture, which leaves the framebuffer without a colour image
    // to read.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(bound));
    // Its size and colour both differ from the framebuffer's 4 x 2 pixels of 9s, so a resize or a
    // partial copy before the failure would show.
    vx::Reference<vxImage::ImageRGBA> image =
        grtest::rgbaImage(1, 1, [](int, int) { return vxImage::Byte4{1, 2, 3, 4}; });
    EXPECT_FALSE(texture->readPixels(image));
    ASSERT_EQ(image->width(), 1);
    EXPECT_EQ(static_cast<vxImage::Byte4*>(image->rawData())[0], (vxImage::Byte4{1, 2, 3, 4}));
    fbo.unlockResource();
}

}  // namespace
