/*
 * Renders billboards, markers and texts in the default 3D scene and measures where they land by
 * the box of pixels that differ from a blue background. A test aims the document's camera with
 * look, fills the scene with emit, and calls frame, which draws, reads the pixels back and returns
 * the box; projected gives the pixel expected for a world point. Since emit and look are separate
 * steps, the camera can move after the emission. Services are found through a table that is
 * rebuilt when the camera is to be withheld.
 */
#include "Framework/DataModel/gui/akDMGBillboard.h"

#include "Framework/DataModel/akDMDTestSession.h"
#include "Framework/DataModel/gui/akDMGImageAffordance.h"
#include "Framework/Graphics/Materials/Shaders/akGRSolidColorShader.h"
#include "Framework/Graphics/Scene/akGRDefault3DScene.h"
#include "Framework/Graphics/Text/akGRStringRenderer.h"
#include "Framework/Graphics/akGRTestSupport.h"
#include "Framework/Platform/Image/akImageIO.h"
#include "Framework/Support/akSupportDebug.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace akDMG;

constexpr int kSide = 128;
// Has to equal the background colour set in SetUp, because frame takes whatever differs from it as
// drawn.
const std::vector<int> kBackground{0, 0, 255, 255};

/// The pixel box, [x0, x1) by [y0, y1), of what differs from the background.
struct PixelBox {
    // Starts inside out, so the first pixel found sets all four sides. If nothing is drawn, it
    // stays that way and width() is -128.
    int x0 = kSide, y0 = kSide, x1 = 0, y1 = 0;
    int width() const { return x1 - x0; }
    int height() const { return y1 - y0; }
    double centreX() const { return (x0 + x1) / 2.0; }
    double centreY() const { return (y0 + y1) / 2.0; }
};

/// Texts as white images, 6 pixels a character across and 10 down.
class BlockRenderer : public akGR::StringRenderer {
public:
    // The width counts UTF-8 bytes, which equals characters for ASCII text: "abcd" gives 24 × 10.
    // The font is ignored, so the sizes expected of a text do not depend on installed fonts.
    vx::Reference<vxImage::Image> render(const vxString::IString& text, const akGR::Font&) override
    {
        return grtest::rgbaImage(int(6 * std::strlen(text.asUTF8())), 10, [](int, int) {
            return vxImage::Byte4{255, 255, 255, 255};
        });
    }
};

/// Frames of the default 3D scene over a blue background, seen through the
/// document camera (perspective, kSide pixels square), with the packaged
/// resources read.
class BillboardFrames : public vxTest::GLTest {
protected:
    void SetUp() override
    {
        vxTest::GLTest::SetUp();
        // Leaves services null, by which TearDown knows that there is nothing to take down.
        if (HasFatalFailure() || IsSkipped())
            return;
        services = std::make_unique<akDMDTest::Services>();
        // Stays open until TearDown, so the tests can change the camera without transactions of
        // their own.
        services->txn.startTransaction();
        camera = akDMD::createCamera();
        vxGeom::Viewport viewport;
        viewport.setOrigin(0, 0);
        viewport.setSize(kSide, kSide);
        camera->modifyCameraDirectly().setViewport(viewport);
        camera->modifyCameraDirectly().update();
        // Has to exist before addServices, which puts its pointer into the table.
        drawSystem = std::make_unique<akGR::DrawSystem>(loader);
        addServices(true);
        loader.parseLuaFile(loader.getDataModelGUIImageResourcePath().file(L"DMG.lua"));
        drawSystem->initialize();
        vxRen::StateMachine& machine = *drawSystem->getDeviceContext()->stateMachine();
        machine.applyAll(vxRen::BlendState());
        machine.applyAll(vxRen::DepthStencilState());
        machine.applyAll(vxRen::RasterizerState());
        // Replaces the null context of the declaration, now that there is a draw system to give
        // out an ID.
        context = akGR::DrawContext(drawSystem.get(), drawSystem->allocateID());
        scene = new akGR::Default3DScene(akGR::Default3DScene::kListScene, drawSystem->getDeviceContext());
        drawSystem->setActiveScene(scene);
        vx::Reference<akGR::SolidColorShader> background(new akGR::SolidColorShader);
        background->mColor.mValue = vxUtil::Color{0, 0, 1, 1};
        settings.setBackground(background);
        target = std::make_unique<grtest::Framebuffer>(kSide, kSide, true);
    }
    void TearDown() override
    {
        if (!services)
            return;
        // Taken down in reverse: the framebuffer, then the scene, which was built on the draw
        // system's device context, then the draw system. The camera's owner is destroyed while the
        // transaction is still open, and the services go last because the transaction manager is
        // one of them.
        target.reset();
        drawSystem->setActiveScene(nullptr);
        scene = nullptr;
        drawSystem.reset();
        camera->owner()->destroy();
        services->txn.commitTransaction();
        services.reset();
    }

    /// The cache, the draw system, the loader, a text renderer and, when
    /// asked, the document camera.
    void addServices(bool withCamera)
    {
        // Starts from an empty table, so a second call with false takes away a camera added
        // earlier.
        services->table = akSupport::CallInfo();
        services->table.add(&services->cache);
        services->table.add(&services->dmdHandle);
        services->table.add(&services->classes);
        services->table.add(drawSystem.get());
        services->table.add(&loader);
        // Registered under the base type, the type by which a text renderer is looked up;
        // BlockRenderer is known only here.
        services->table.add<akGR::StringRenderer>(&renderer);
        if (withCamera)
            services->table.add(camera);
    }
    /// Looks at the origin from `eye`, telling the listeners.
    void look(const vxLinear::Point& eye)
    {
        // The up direction is z, so an eye straight above or below the origin would leave the view
        // without an orientation.
        camera->modifyCameraDirectly().setWorldToEye(vxLinear::Point::origin, eye, vxLinear::Normal::z);
        camera->modifyCameraDirectly().update();
    }
    /// Replaces the owner's items by what `emit` draws.
    void emit(const std::function<void(akGR::Draw&)>& body)
    {
        // The fixture itself is the owner, so the cases of a loop replace one another's items and
        // the box measures a single marker.
        akGR::Draw draw(context, this, true);
        body(draw);
    }
    PixelBox frame()
    {
        // Clearing depth obeys the depth mask, which an earlier draw may have left off; stale
        // depths would then hide the new frame.
        glDepthMask(GL_TRUE);
        // Not the background's blue, so a pixel that the background failed to cover would widen
        // the box and fail the test.
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        scene->setDrawSettings(settings);
        scene->draw(camera->get());
        // A row takes 512 bytes, a multiple of OpenGL's default pack alignment of 4, so rows
        // follow each other without padding. Row 0 is the bottom one, so y grows upwards in the
        // box.
        std::vector<unsigned char> bytes(kSide * kSide * 4);
        glReadPixels(0, 0, kSide, kSide, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        PixelBox box;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const unsigned char* p = &bytes[(y * kSide + x) * 4];
                if (std::vector<int>{p[0], p[1], p[2], p[3]} == kBackground)
                    continue;
                box.x0 = std::min(box.x0, x);
                box.y0 = std::min(box.y0, y);
                // The upper sides are exclusive: a single pixel at x = 5 gives x0 = 5, x1 = 6 and
                // a width of 1.
                box.x1 = std::max(box.x1, x + 1);
                box.y1 = std::max(box.y1, y + 1);
            }
        return box;
    }
    vxLinear::Point projected(const vxLinear::Point& p) const
    {
        vxLinear::Point out;
        EXPECT_TRUE(camera->get().project(p, out, true));
        return out;
    }

    std::unique_ptr<akDMDTest::Services> services;
    akDMD::Camera* camera = nullptr;
    akImageIO io;
    // Takes the address of io, which is therefore declared before it and destroyed after it.
    akRES::Loader loader{&io};
    BlockRenderer renderer;
    std::unique_ptr<akGR::DrawSystem> drawSystem;
    akGR::DrawContext context{nullptr, 1};
    vx::Reference<akGR::Default3DScene> scene;
    akGR::DrawSettings settings;
    std::unique_ptr<grtest::Framebuffer> target;
};

TEST_F(BillboardFrames, AnImageKeepsItsPixelSizeFacingTheCameraAndFollowsItWithoutReEmission)
{
    const akRES::ImageKey image = grtest::imageKey(grtest::rgbaImage(32, 16, [](int, int) {
        return vxImage::Byte4{255, 0, 0, 255};
    }));
    const struct Case {
        vxLinear::Point point, eye;
    } cases[] = {
        {{0, 0, 0}, {1, 2.5, 4}},
        {{0.6, -0.4, 0.3}, {1, 2.5, 4}},
        {{0.6, -0.4, 0.3}, {-6, 3, 1}},
    };
    for (const Case& c : cases) {
        // Each case emits from the same eye. The third then moves the camera to the other side
        // without emitting again, so size and place must be worked out when the frame is drawn.
        look({1, 2.5, 4});
        emit([&](akGR::Draw& draw) { drawBillboard(draw, image, c.point, vxLinear::Vector(0, 0, 0)); });
        look(c.eye);
        const PixelBox box = frame();
        const vxLinear::Point at = projected(c.point);
        EXPECT_EQ(box.width(), 32) << c.point.mX;
        EXPECT_EQ(box.height(), 16) << c.point.mX;
        // Half a pixel is allowed because the image covers whole pixels while the projected point
        // lies anywhere within one.
        EXPECT_NEAR(box.centreX(), at.mX, 0.5) << c.point.mX;
        EXPECT_NEAR(box.centreY(), at.mY, 0.5) << c.point.mX;
        EXPECT_TRUE(grtest::near(vxTest::glPixel(int(at.mX), int(at.mY)), {255, 0, 0, 255}));
    }
}

TEST_F(BillboardFrames, AlignmentAndScreenOffsetPlaceTheMarkerInViewportPixels)
{
    const vxLinear::Point point(0.3, 0.2, -0.5);
    const struct Case {
        // The shifts add up: corner alignment alone moves the centre by (8, 8), and with the
        // offset (10, -4) by (18, 4). Positive y is up, as in the box.
        AffordanceAlignment alignment;
        double offsetX, offsetY;
        double shiftX, shiftY;  // of the marker's centre from the point, in pixels
    } cases[] = {
        {kAffordanceCentred, 0, 0, 0, 0},
        {kAffordanceCorner, 0, 0, 8, 8},
        {kAffordanceCentred, 10, 0, 10, 0},
        {kAffordanceCorner, 10, -4, 18, 4},
    };
    look({-2, 3, 3});
    const vxLinear::Point at = projected(point);
    for (const Case& c : cases) {
        ImageAtPoint marker("DMG/PointSnapResult", c.alignment);
        marker.setState(kAffordanceHighlight);
        marker.setWorldPosition(point);
        marker.setScreenOffset(c.offsetX, c.offsetY);
        emit([&](akGR::Draw& draw) { marker.draw(draw); });
        const PixelBox box = frame();
        EXPECT_NEAR(box.centreX(), at.mX + c.shiftX, 0.5) << c.alignment << " " << c.offsetX;
        EXPECT_NEAR(box.centreY(), at.mY + c.shiftY, 0.5) << c.alignment << " " << c.offsetX;
        // The highlight variant's yellow fill at the marker's centre.
        EXPECT_TRUE(grtest::near(vxTest::glPixel(int(box.centreX()), int(box.centreY())), {255, 214, 0, 255}, 2));
    }
}

TEST_F(BillboardFrames, ATextStandsAtThePointTheEmittersTransformMoves)
{
    look({1, 2.5, 4});
    emit([&](akGR::Draw& draw) {
        // The point is given in the emitter's coordinates: (0, 0.25, 0) moved by 0.5 along x is
        // (0.5, 0.25, 0), the point projected below.
        draw.translate(0.5, 0, 0);
        drawText(draw, L"abcd", vxLinear::Point(0, 0.25, 0), akGR::Font(), akGR::kTextLayoutLeft);
    });
    const PixelBox box = frame();
    const vxLinear::Point at = projected({0.5, 0.25, 0});
    EXPECT_EQ(box.width(), 24);
    EXPECT_EQ(box.height(), 10);
    // With the left layout, the text's lower left corner stands at the point, not its centre.
    EXPECT_NEAR(box.x0, at.mX, 0.5);
    EXPECT_NEAR(box.y0, at.mY, 0.5);
}

TEST_F(BillboardFrames, WithoutAnImageOrACameraNothingIsDrawnAndTheDrawChannelSaysSo)
{
    const akRES::ImageKey image = grtest::imageKey(grtest::rgbaImage(4, 4, [](int, int) {
        return vxImage::Byte4{255, 0, 0, 255};
    }));
    vxTest::OutputCapture output;
    akSupport::Debug::getInstance().enable(akSupport::kDebugGraphicsDraw);
    ImageAtPoint missing("DMG/NoSuchMarker", kAffordanceCorner);
    emit([&](akGR::Draw& draw) { missing.draw(draw); });
    // From here on the image is valid and only the camera is absent, so the two reasons for
    // drawing nothing are tested apart.
    addServices(false);
    emit([&](akGR::Draw& draw) {
        drawBillboard(draw, image, vxLinear::Point::origin, vxLinear::Vector(0, 0, 0));
        drawText(draw, L"abcd", vxLinear::Point::origin, akGR::Font(), akGR::kTextLayoutLeft);
    });
    akSupport::Debug::getInstance().disable(akSupport::kDebugGraphicsDraw);
    const std::string& text = output.text();
    EXPECT_NE(text.find("nothing emitted: no image"), std::string::npos) << text;
    // Once for the image, once for the text.
    const std::size_t first = text.find("nothing emitted: no document camera");
    // Has to stop the test on failure: npos + 1 wraps round to 0, and the next search would start
    // again from the beginning.
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_NE(text.find("nothing emitted: no document camera", first + 1), std::string::npos) << text;
    // Checks the scene's items and not the pixels, so an item emitted but invisible would fail
    // too.
    EXPECT_TRUE(scene->getItemsInDrawOrder().empty());
}

}  // namespace
