/*
 * Takes pictures of the document with akUI::ScreenPhotographer and examines them pixel by pixel:
 * size, clear ground, smoothing, row order, reading in bands, and what is left behind when a read
 * fails. A picture is made either in one go with takeSnapshot, or by drawSnapshot followed by
 * readSnapshotRows until that returns true; getSnapshot then gives the image or null. The tests
 * set the pipeline's draw settings before they draw, because those decide which passes appear.
 */
#include "Framework/UI/akUIScreenPhotographer.h"

#include "Components/GL/vxGL.h"
#include "Components/GL/vxGLExtensions.h"
#include "Components/Geometry/defn/spatial/vxGeomAngleAspect.h"
#include "Components/Geometry/defn/spatial/vxGeomCamera.h"
#include "Components/Image/defn/vxImageTypedImage.h"
#include "Components/Render/gl/vxRenGLFBOTexture2D.h"
#include "Framework/DataModel/defn/Attributes/akDMDCamera.h"
#include "Framework/Graphics/akGRDrawSystem.h"
#include "Framework/Graphics/akGRFBOPool.h"
#include "Framework/Graphics/akGRTextureRenderTarget.h"
#include "akUIPictureTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using akGR::DrawSettings;
using akSupport::Context;
using uipicture::isClear;
using uipicture::pixelsOf;

class ScreenPhotographerTest : public uipicture::FigureDocumentTest {
protected:
    /// What the pictures below show: the document's passes without its
    /// background, or only its surfaces.
    static void showOnly(bool surfacesOnly)
    {
        DrawSettings settings = pipeline().getDrawSettings();
        // Everything is switched off before surfaces come back on, so other passes cannot add
        // half-transparent pixels to the edge test.
        if (surfacesOnly) {
            settings.disableAll();
            settings.setEnabled(DrawSettings::kSurfaces, true);
        }
        settings.setEnabled(DrawSettings::kBackground, false);
        pipeline().setDrawSettings(settings);
    }

    // The photographer is gone when this returns; the reference keeps the image for the caller.
    // The result is null when no picture was made.
    static vx::Reference<vxImage::Image> picture(int width, int height, bool multisample, bool flip = false)
    {
        akUI::ScreenPhotographer photographer(width, height, multisample, flip);
        photographer.takeSnapshot();
        return photographer.getSnapshot();
    }

    void recordSignals()
    {
        document()->sigOffscreenRenderBegin.addCallback(
            new vxRTB::FunctionArgMember<akUI::Document*, ScreenPhotographerTest>(this,
                                                                                  &ScreenPhotographerTest::onBegin),
            client);
        document()->sigOffscreenRenderEnd.addCallback(
            new vxRTB::FunctionArgMember<akUI::Document*, ScreenPhotographerTest>(this, &ScreenPhotographerTest::onEnd),
            client);
    }
    void onBegin(akUI::Document*) { signals.push_back("begin"); }
    void onEnd(akUI::Document*) { signals.push_back("end"); }

    std::vector<std::string> signals;
    vxRTB::SignalClient client;
};

TEST_F(ScreenPhotographerTest, ShowsTheDocumentOnAClearGroundAtAnySize)
{
    struct Case {
        int width, height;
        bool multisample;
    };
    // Square, wide and tall sizes, with and without multisampling, so that an exchange of width
    // and height would show.
    const Case cases[] = {{64, 64, false}, {64, 64, true}, {150, 60, true}, {37, 91, false}};
    Context look(host.app.get(), Context::Const);
    showOnly(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + (c.multisample ? " 4x" : ""));
        const vx::Reference<vxImage::Image> image = picture(c.width, c.height, c.multisample);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixelType(), vxImage::PixelType_Byte4);
        ASSERT_EQ(image->width(), c.width);
        ASSERT_EQ(image->height(), c.height);
        const std::vector<vxImage::Byte4> pixels = pixelsOf(*image);
        // Indices of the four corners in row order: for 37 x 91 they are 0, 36, 3330 and 3366.
        for (int corner : {0, c.width - 1, c.width * (c.height - 1), c.width * c.height - 1})
            EXPECT_TRUE(isClear(pixels[std::size_t(corner)])) << "corner pixel " << corner;
        const auto covered = std::count_if(pixels.begin(), pixels.end(), [](const auto& p) { return !isClear(p); });
        // At least two percent: for 64 x 64 the integer division gives 81, so 82 covered pixels
        // are the least that pass.
        EXPECT_GT(covered, c.width * c.height / 50) << "the cube is in the picture";
    }
}

// Edge pixels of an opaque figure blend with the clear ground only when
// several samples cover them.
TEST_F(ScreenPhotographerTest, MultisamplingSmoothsTheEdgesWhereTheContextOffersIt)
{
    Context look(host.app.get(), Context::Const);
    showOnly(true);
    // Counts pixels whose alpha lies strictly between 0 and 255. With one sample a pixel of the
    // opaque figure is either covered or clear, so the count has to be 0.
    auto partlyCovered = [](const vxImage::Image& image) {
        const std::vector<vxImage::Byte4> pixels = pixelsOf(image);
        return std::count_if(pixels.begin(), pixels.end(), [](const auto& p) { return p.a != 0 && p.a != 255; });
    };
    const vx::Reference<vxImage::Image> single = picture(96, 96, false);
    const vx::Reference<vxImage::Image> multiple = picture(96, 96, true);
    ASSERT_TRUE(single && multiple);
    EXPECT_EQ(partlyCovered(*single), 0);
    // What can be expected depends on the GL context the test runs in. Without the extension, a
    // request for multisampling must still give a picture, the same as the plain one.
    if (vxGL::extensionExists(vxGL::kMultisampleResolve))
        EXPECT_GT(partlyCovered(*multiple), 0);
    else
        EXPECT_EQ(pixelsOf(*multiple), pixelsOf(*single)) << "one sample where the context offers no more";
}

TEST_F(ScreenPhotographerTest, KeepsTheAngleOfViewAndLeavesTheDocumentCameraAlone)
{
    Context look(host.app.get(), Context::Const);
    // A reference to the live camera and not a copy, so the reads after the snapshot would see a
    // change made to it.
    const vxGeom::Camera& documentCamera = akSupport::ci().get<akDMD::Camera>()->get();
    vxGeom::AngleAspect before;
    documentCamera.getFrustum(before);
    vxGeom::Viewport viewportBefore;
    documentCamera.getViewport(viewportBefore);

    akUI::ScreenPhotographer photographer(300, 120, false, false);
    // A copy of the photographer's own camera, which is ready before a picture is taken.
    const vxGeom::Camera camera = photographer.getCamera();
    vxGeom::AngleAspect frustum;
    camera.getFrustum(frustum);
    EXPECT_NEAR(frustum.getAngleOfViewRad(), before.getAngleOfViewRad(), 1e-9);
    // 300 / 120 = 2.5: the aspect ratio follows the picture's size while the angle of view stays
    // that of the document.
    EXPECT_NEAR(frustum.getAspectRatio(), 2.5, 1e-9);
    vxGeom::Viewport viewport;
    camera.getViewport(viewport);
    double width = 0, height = 0;
    viewport.getSize(width, height);
    EXPECT_EQ(width, 300);
    EXPECT_EQ(height, 120);

    photographer.takeSnapshot();
    vxGeom::AngleAspect after;
    documentCamera.getFrustum(after);
    EXPECT_EQ(after.getAspectRatio(), before.getAspectRatio());
    vxGeom::Viewport viewportAfter;
    documentCamera.getViewport(viewportAfter);
    EXPECT_TRUE(viewportAfter == viewportBefore);
}

TEST_F(ScreenPhotographerTest, FlipPutsTheTopRowFirst)
{
    Context look(host.app.get(), Context::Const);
    showOnly(false);
    const vx::Reference<vxImage::Image> upright = picture(40, 30, false, false);
    const vx::Reference<vxImage::Image> flipped = picture(40, 30, false, true);
    ASSERT_TRUE(upright && flipped);
    const std::vector<vxImage::Byte4> up = pixelsOf(*upright), down = pixelsOf(*flipped);
    // Were the picture the same both ways up, the row comparison below would pass without any
    // flipping.
    ASSERT_NE(up, down) << "the picture is not symmetric top to bottom";
    // Row r of one picture equals row 29 - r of the other. For r = 0, pixels 0 to 39 are compared
    // with pixels 1160 to 1199.
    for (int row = 0; row < 30; ++row)
        EXPECT_TRUE(std::equal(up.begin() + row * 40, up.begin() + (row + 1) * 40, down.begin() + (29 - row) * 40))
            << "row " << row;
}

// Bands of 7 rows, the last of 2, each at its place whether flipped or not.
TEST_F(ScreenPhotographerTest, APictureReadInBandsIsThePictureReadInOneGo)
{
    Context look(host.app.get(), Context::Const);
    showOnly(false);
    ASSERT_TRUE(picture(37, 30, false)) << "the document's first picture may differ at its edges";
    for (const bool flip : {false, true}) {
        SCOPED_TRACE(flip ? "flipped" : "bottom row first");
        const vx::Reference<vxImage::Image> whole = picture(37, 30, false, flip);
        ASSERT_TRUE(whole);
        akUI::ScreenPhotographer photographer(37, 30, false, flip);
        // Draws without reading, so no image exists yet; the calls in the loop fetch it seven rows
        // at a time.
        photographer.drawSnapshot();
        // Starts at 1 because the call that returns true skips the loop's increment. 30 rows give
        // 7 + 7 + 7 + 7 + 2: four calls return false, the fifth ends the loop, and bands is 5.
        int bands = 1;
        for (; !photographer.readSnapshotRows(7); ++bands)
            EXPECT_FALSE(photographer.getSnapshot()) << "no picture before its last band";
        EXPECT_EQ(bands, 5);
        ASSERT_TRUE(photographer.getSnapshot());
        EXPECT_EQ(pixelsOf(*photographer.getSnapshot()), pixelsOf(*whole));
    }
}

TEST_F(ScreenPhotographerTest, ABandGLCannotReadLeavesNoPictureAndGivesTheBufferBack)
{
    Context look(host.app.get(), Context::Const);
    akGR::DrawSystem& drawSystem = *akSupport::ci().get<akGR::DrawSystem>();
    ASSERT_TRUE(picture(16, 16, false)) << "the draw system's own framebuffers made";
    // Counted after a complete picture, when the draw system's own framebuffers already exist, so
    // a difference at the end can only come from the photographer below.
    const int inUse = drawSystem.getFBOPool().numInUse();
    // The GL names are kept outside the block, while the key inside it is released at its end and
    // the framebuffer goes back to the pool.
    GLuint framebuffer = 0, texture = 0;
    {
        // The pool hands this framebuffer, the one returned last, to the
        // picture's request of the same description.
        const akGR::FBOKey key =
            drawSystem.createFBOKey(vxRen::FBOInfo(16, 16, true, false, false, vxRen::FBOInfo::kRGBA8));
        vx::Reference<vxImage::Image> made = new vxImage::ImageRGBA;
        ASSERT_TRUE(drawSystem.createTextureRenderTarget(key)->readPixels(made));
        auto* gl = dynamic_cast<vxRen::GLFBOTexture2D*>(key.access()->getFBO());
        ASSERT_NE(gl, nullptr);
        framebuffer = gl->frameBufferObject().framebuffer();
        texture = gl->frameBufferObject().colorTexture();
    }
    // With no texture attached the framebuffer is incomplete and reads
    // nothing, as after a lost context.
    const auto attach = [framebuffer](GLuint colour) {
        // The binding found here is put back afterwards, so the change stays invisible to the code
        // that bound it.
        GLint bound = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(bound));
    };
    akUI::ScreenPhotographer photographer(16, 16, false, false);
    photographer.drawSnapshot();
    // The first 4 of 16 rows are read normally, so the failure strikes a picture that is partly
    // read.
    ASSERT_FALSE(photographer.readSnapshotRows(4));
    attach(0);
    // Returns true although 12 rows are still unread: true means that reading is over, not that
    // there is a picture. A caller has to ask getSnapshot for that.
    EXPECT_TRUE(photographer.readSnapshotRows(4)) << "the read ends";
    // The pool may lend this framebuffer out again, so its texture is attached once more before
    // the checks.
    attach(texture);
    EXPECT_FALSE(photographer.getSnapshot());
    EXPECT_EQ(drawSystem.getFBOPool().numInUse(), inUse);
    EXPECT_TRUE(photographer.readSnapshotRows(4)) << "nothing is left to read";
    EXPECT_FALSE(photographer.getSnapshot());
}

TEST_F(ScreenPhotographerTest, EachPictureIsANewImageBetweenTheThumbnailSignals)
{
    Context look(host.app.get(), Context::Const);
    recordSignals();
    akUI::ScreenPhotographer photographer(16, 16, false, false);
    EXPECT_FALSE(photographer.getSnapshot());
    photographer.takeSnapshot();
    const vx::Reference<vxImage::Image> first = photographer.getSnapshot();
    // Copies the pixels before the second picture, so that a reused buffer would show up in the
    // comparison below.
    const std::vector<vxImage::Byte4> firstPixels = pixelsOf(*first);
    photographer.takeSnapshot();
    const vx::Reference<vxImage::Image> second = photographer.getSnapshot();
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(pixelsOf(*first), firstPixels) << "the first image stays whole for whoever holds it";
    EXPECT_EQ(signals, (std::vector<std::string>{"begin", "end", "begin", "end"}));
}

TEST_F(ScreenPhotographerTest, ASizeWithoutPixelsGivesNoPicture)
{
    Context look(host.app.get(), Context::Const);
    // Zero and negative sizes both end in a null image, not an exception.
    for (const auto& [width, height] : {std::pair{0, 10}, std::pair{10, -1}})
        EXPECT_FALSE(picture(width, height, true)) << width << " x " << height;
}

}  // namespace
