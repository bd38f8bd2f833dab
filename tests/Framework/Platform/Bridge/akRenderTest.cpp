/*
 * Checks pictures rendered off screen from the figure document: taken at once, taken when drawn,
 * from a fixed view, or written into a caller's pixel buffer. A callback on the document's render
 * signal notes the draw settings and the view direction of each picture, and can throw to make it
 * fail. The tests compare those notes and the pixels with what was asked for, then check that
 * settings, camera and framebuffers are back as they were. Pending renders need the event loop to
 * run before they land, and end early when they or their document go.
 */
#include "Framework/Platform/Bridge/akRender.h"

#include "Components/Base/RuntimeBinding/vxRTBObjCClient.h"
#include "Components/Geometry/defn/spatial/vxGeomCamera.h"
#include "Framework/DataModel/defn/Attributes/akDMDCamera.h"
#include "Framework/Graphics/Materials/Shaders/akGRBackgroundShader.h"
#include "Framework/Graphics/akGRDrawSystem.h"
#include "Framework/Graphics/akGRFBOPool.h"
#include "Framework/Platform/Bridge/akContext.h"
#include "Framework/Platform/Bridge/akImageConvert.h"
#include "Framework/Platform/Bridge/akPlatformApplication.h"
#include "Framework/UI/akUIPictureTestSupport.h"
#include "Framework/UI/akUIScreenPhotographer.h"
#include "akBridgeTestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using akGR::DrawSettings;
using akSupport::Context;
using vxLinear::Normal;

/// The figure document as the platform's application, with a note of the
/// draw settings and the camera of every picture taken of it.
class akRenderTest : public uipicture::FigureDocumentTest {
protected:
    akRenderTest() { akSetPlatformApplication(host.app.get()); }
    // Runs before the base class is taken down, so the platform never points at a host that is
    // gone.
    ~akRenderTest() override { akSetPlatformApplication(nullptr); }

    void SetUp() override
    {
        FigureDocumentTest::SetUp();
        // The return above would leave only this function, so a skip or failure in the base set-up
        // is looked for here before the document is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        using Relay = vxRTB::FunctionArgMember<akUI::Document*, akRenderTest>;
        document()->sigOffscreenRenderBegin.addCallback(new Relay(this, &akRenderTest::onPicture), client);
    }

    void onPicture(akUI::Document*)
    {
        // Read while the picture is being taken, so this is what it is drawn with, not what the
        // pipeline holds before or after.
        drawnWith.push_back(pipeline().getDrawSettings());
        lookingAlong.push_back(akSupport::ci().get<akDMD::Camera>()->get().getViewVector());
        // Thrown after the notes are made, so a test can still see how the failed picture was set
        // up.
        if (failPictures)
            throw std::runtime_error("the picture failed");
    }

    /// Gives the pipeline the view's background, shown or not, and answers
    /// its settings.
    DrawSettings showBackground(bool shown)
    {
        Context look(host.app.get(), Context::Const);
        DrawSettings settings = pipeline().getDrawSettings();
        // A new shader each time, which lets expectSameSettings tell by its pointer whether this
        // very background came back.
        settings.setBackground(new akGR::BackgroundShader(akGR::defaultBackgroundRamp()));
        settings.setEnabled(DrawSettings::kBackground, shown);
        pipeline().setDrawSettings(settings);
        return settings;
    }
    int framebuffersInUse()
    {
        Context look(host.app.get(), Context::Const);
        return akSupport::ci().get<akGR::DrawSystem>()->getFBOPool().numInUse();
    }
    DrawSettings currentSettings()
    {
        Context look(host.app.get(), Context::Const);
        return pipeline().getDrawSettings();
    }
    vxGeom::Camera documentCamera()
    {
        Context look(host.app.get(), Context::Const);
        return akSupport::ci().get<akDMD::Camera>()->get();
    }

    static void expectSameSettings(const DrawSettings& actual, const DrawSettings& expected)
    {
        for (int item = 0; item < DrawSettings::kNumSceneItems; ++item)
            EXPECT_EQ(actual.isEnabled(DrawSettings::SceneItem(item)),
                      expected.isEnabled(DrawSettings::SceneItem(item)))
                << "scene item " << item;
        EXPECT_EQ(actual.getBackground().get(), expected.getBackground().get());
    }
    static void expectSameView(const vxGeom::Camera& actual, const vxGeom::Camera& expected)
    {
        vxLinear::AffineMatrix actualView, expectedView;
        actual.getWorldToEye(actualView);
        expected.getWorldToEye(expectedView);
        // Compared exactly: the camera must be put back, not computed again with a rounding error.
        EXPECT_TRUE(actualView == expectedView);
        vxGeom::Viewport actualViewport, expectedViewport;
        actual.getViewport(actualViewport);
        expected.getViewport(expectedViewport);
        EXPECT_TRUE(actualViewport == expectedViewport);
    }

    std::vector<DrawSettings> drawnWith;
    std::vector<Normal> lookingAlong;
    bool failPictures = false;
    vxRTB::SignalClient client;
};

int akRenderCoveredPixels(const QImage& image)
{
    int covered = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            covered += qAlpha(image.pixel(x, y)) != 0;
    return covered;
}

TEST_F(akRenderTest, TheBackgroundIsShownOnlyWhenAskedForAndTheSettingsStayAsTheyWere)
{
    constexpr int kWidth = 48, kHeight = 40;
    struct Case {
        const char* call;
        bool backgroundBefore;
        std::function<QImage()> take;
        bool backgroundShown;
    };
    // The first two calls start with the background shown and must hide it; the last two start
    // with it hidden and must show it. A call that just kept the pipeline's setting would fail all
    // four.
    const Case cases[] = {
        {"renderImage", true, [] { return akRender::renderImageWithMultisampling(true, kWidth, kHeight); }, false},
        {"renderImage without background", true,
         [] { return akRender::renderImageWithMultisampling(true, kWidth, kHeight, false); }, false},
        {"renderImage with background", false,
         [] { return akRender::renderImageWithMultisampling(true, kWidth, kHeight, true); }, true},
        {"image in the caller's context", false,
         [] {
             // Held open until the picture is returned, as imageWithMultisampling works in the
             // context of its caller.
             const akContext call(akContext::Const);
             return akRender::imageWithMultisampling(false, kWidth, kHeight, true);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        const DrawSettings before = showBackground(c.backgroundBefore);
        // The notes of the case before go, so the single entry expected below is this picture's.
        drawnWith.clear();
        const QImage image = c.take();
        ASSERT_FALSE(image.isNull());
        ASSERT_EQ(image.size(), QSize(kWidth, kHeight));
        ASSERT_EQ(drawnWith.size(), 1u);
        EXPECT_EQ(drawnWith[0].isEnabled(DrawSettings::kBackground), c.backgroundShown);
        expectSameSettings(currentSettings(), before);
        // Two opposite corners that the cube does not cover: opaque with the background, and
        // wholly zero without it, colour included.
        for (const QPoint corner : {QPoint(0, 0), QPoint(kWidth - 1, kHeight - 1)}) {
            if (c.backgroundShown)
                EXPECT_EQ(qAlpha(image.pixel(corner)), 255) << "corner " << corner.x() << ", " << corner.y();
            else
                EXPECT_EQ(image.pixel(corner), 0u) << "corner " << corner.x() << ", " << corner.y();
        }
        const int covered = akRenderCoveredPixels(image);
        if (c.backgroundShown) {
            EXPECT_EQ(covered, kWidth * kHeight);
        } else {
            // 48 * 40 / 50 is 38, so more than 38 pixels must be covered, but not all 1920.
            EXPECT_GT(covered, kWidth * kHeight / 50) << "the cube is in the picture";
            EXPECT_LT(covered, kWidth * kHeight);
        }
    }
}

// The figure is handed to the GL during the call and its picture lands on a
// later turn, the one a picture taken at once is (a document's first picture
// may differ from the next at a few edge pixels); a render deleted before
// gives its buffer back at once, and nothing of it lands.
TEST_F(akRenderTest, APictureTakenWhenDrawnLandsOnALaterTurnAsOneTakenAtOnce)
{
    constexpr int kWidth = 48, kHeight = 40;
    const DrawSettings before = showBackground(true);
    // This first picture is thrown away, so that the ones compared below are all later ones.
    ASSERT_FALSE(akRender::renderImageWithMultisampling(true, kWidth, kHeight).isNull());
    drawnWith.clear();
    std::optional<QImage> landed, unsized;
    std::unique_ptr<akPendingRender> render =
        akRender::renderImageWhenDrawn(true, kWidth, kHeight, [&](const QImage& picture) {
            landed = picture;
            // Deletes the render from inside its own callback, which must be allowed.
            render.reset();
        });
    EXPECT_FALSE(landed.has_value()) << "not during the call";
    ASSERT_EQ(drawnWith.size(), 1u) << "drawn during the call";
    EXPECT_FALSE(drawnWith[0].isEnabled(DrawSettings::kBackground));
    expectSameSettings(currentSettings(), before);
    // A width of 0 still calls back, with a null picture, and also on a later turn.
    const std::unique_ptr<akPendingRender> unsizedRender =
        akRender::renderImageWhenDrawn(true, 0, kHeight, [&](const QImage& picture) { unsized = picture; });
    bool deleted = false;
    // Counted while the first render is still pending, so the deleted one is measured as a
    // difference of one.
    const int buffersInUse = framebuffersInUse();
    {
        std::unique_ptr<akPendingRender> gone =
            akRender::renderImageWhenDrawn(true, kWidth, kHeight, [&](const QImage&) { deleted = true; });
        EXPECT_EQ(framebuffersInUse(), buffersInUse + 1);
    }
    EXPECT_EQ(framebuffersInUse(), buffersInUse) << "the deleted render's buffer went back at once";
    // The loop runs until both have landed, which also gives the deleted render turns in which it
    // could wrongly call back.
    ASSERT_TRUE(bridgetest::processEventsUntil([&] { return landed && unsized; }));
    EXPECT_FALSE(render) << "deleted as it landed";
    EXPECT_EQ(*landed, akRender::renderImageWithMultisampling(true, kWidth, kHeight));
    // The photographer is used directly here and draws with the pipeline's own settings, so the
    // background has to be hidden by hand to match the landed picture.
    showBackground(false);
    {
        Context look(host.app.get(), Context::Const);
        akUI::ScreenPhotographer photographer(kWidth, kHeight, true, false);
        photographer.takeSnapshot();
        EXPECT_EQ(landed->format(), QImage::Format_RGBA8888);
        EXPECT_EQ(*landed, copyAsQImage(photographer.getSnapshot().get())) << "upright";
    }
    EXPECT_TRUE(unsized->isNull());
    EXPECT_FALSE(deleted);
}

// The document replaced while its picture is drawn, waited for or read
// back: the render ends with it, its buffer given back while the document's
// services are there to take it, and nothing of it lands, neither drawn into
// the new document nor read from the old one's buffer.
TEST_F(akRenderTest, APictureWhoseDocumentGoesEndsWithIt)
{
    // Read back in eight bands, each on a turn of its own.
    constexpr int kWidth = 48, kHeight = 2048;
    // Three delays let the replacement fall at different stages of the render.
    for (const int milliseconds : {0, 3, 10}) {
        SCOPED_TRACE("replaced " + std::to_string(milliseconds) + " ms after the render began");
        // No count can be -1, so the check below also fails if the signal never came.
        int buffersLeft = -1;
        // Connected before the render, so told after it: a signal calls its
        // newest connections first.
        const vx::Reference<vxRTB::ObjCClient<akUI::Document*>> going(new vxRTB::ObjCClient<akUI::Document*>(
            [&](akUI::Document*) { buffersLeft = akSupport::ci().get<akGR::DrawSystem>()->getFBOPool().numInUse(); }));
        going->connect(document()->sigDestroying);
        bool landed = false;
        const std::unique_ptr<akPendingRender> render =
            akRender::renderImageWhenDrawn(true, kWidth, kHeight, [&](const QImage&) { landed = true; });
        // Includes the buffer of the render just begun, which is why one less is expected once the
        // document goes.
        const int buffersInUse = framebuffersInUse();
        QElapsedTimer clock;
        clock.start();
        ASSERT_TRUE(bridgetest::processEventsUntil([&] { return clock.hasExpired(milliseconds); }));
        // The picture must still be pending here, or the replacement would test nothing.
        ASSERT_FALSE(landed);
        // Destroys the old document, and with it the render, while the render's owner still holds
        // it.
        newFigureDocument();
        EXPECT_EQ(buffersLeft, buffersInUse - 1);
        // The new document's picture takes more turns than the old one's
        // next slice, band or question to the GL would.
        std::optional<QImage> next;
        const std::unique_ptr<akPendingRender> nextRender =
            akRender::renderImageWhenDrawn(true, kWidth, kHeight, [&](const QImage& picture) { next = picture; });
        ASSERT_TRUE(bridgetest::processEventsUntil([&] { return next.has_value(); }));
        EXPECT_FALSE(next->isNull());
        EXPECT_FALSE(landed);
    }
}

// A picture asked while the scene is prepared (as the render room's shadow
// maps are made, a step per idle pass) is drawn once it is, and read back
// over several turns when taller than a band.
TEST_F(akRenderTest, APictureTakenWhenDrawnWaitsForTheScenesPreparation)
{
    constexpr int kWidth = 24, kHeight = 600;
    showBackground(false);
    // Leaves the first picture's differences behind before the preparation is set; its note is
    // cleared further down.
    ASSERT_FALSE(akRender::renderImageWithMultisampling(true, kWidth, kHeight).isNull());
    int steps = 0;
    std::size_t drawnWhilePrepared = 0;
    QTimer idle;
    {
        Context look(host.app.get(), Context::Const);
        akSupport::ci().get<akGR::DrawSystem>()->setPreparation(this, [&] {
            // Adds up the pictures noted at each step, so one drawn before any of the five steps
            // leaves the sum above zero.
            drawnWhilePrepared += drawnWith.size();
            // True ends the preparation, here at the fifth step.
            return ++steps == 5;
        });
    }
    QObject::connect(&idle, &QTimer::timeout, [&] {
        Context step(host.app.get(), Context::Const);
        if (akSupport::ci().get<akGR::DrawSystem>()->prepareStep())
            idle.stop();
    });
    // An interval of 0 fires whenever the loop has nothing else to do, one preparation step each
    // time.
    idle.start(0);
    // Cleared after the trial picture, which would otherwise count as drawn during the
    // preparation.
    drawnWith.clear();
    std::optional<QImage> landed;
    const std::unique_ptr<akPendingRender> render =
        akRender::renderImageWhenDrawn(true, kWidth, kHeight, [&](const QImage& picture) { landed = picture; });
    ASSERT_TRUE(bridgetest::processEventsUntil([&] { return landed.has_value(); }));
    EXPECT_EQ(steps, 5);
    EXPECT_EQ(drawnWhilePrepared, 0u) << "nothing drawn before the scene was prepared";
    EXPECT_FALSE(drawnWith.empty());
    EXPECT_EQ(*landed, akRender::renderImageWithMultisampling(true, kWidth, kHeight));
}

TEST_F(akRenderTest, AViewTypeLooksAlongItsDirectionAndPutsTheCameraBack)
{
    // The directions are those the camera looks along: type 0 along +y, type 1 along -x and type 2
    // along -z.
    const struct {
        int viewType;
        Normal direction;
    } cases[] = {{0, Normal(0, 1, 0)}, {1, Normal(-1, 0, 0)}, {2, Normal(0, 0, -1)}};
    const DrawSettings before = showBackground(true);
    const vxGeom::Camera camera = documentCamera();
    for (const auto& c : cases) {
        SCOPED_TRACE("view type " + std::to_string(c.viewType));
        drawnWith.clear();
        lookingAlong.clear();
        // The view type is an int and so picks another overload than the bool that asks for the
        // background.
        const QImage image = akRender::renderImageWithMultisampling(false, 32, 24, c.viewType);
        ASSERT_EQ(image.size(), QSize(32, 24));
        ASSERT_EQ(lookingAlong.size(), 1u);
        EXPECT_NEAR(lookingAlong[0].mX, c.direction.mX, 1e-9);
        EXPECT_NEAR(lookingAlong[0].mY, c.direction.mY, 1e-9);
        EXPECT_NEAR(lookingAlong[0].mZ, c.direction.mZ, 1e-9);
        EXPECT_FALSE(drawnWith[0].isEnabled(DrawSettings::kBackground));
        EXPECT_GT(akRenderCoveredPixels(image), 0) << "the cube is in the picture";
        expectSameView(documentCamera(), camera);
        expectSameSettings(currentSettings(), before);
    }
    // -1 and 3 lie just outside the known types 0 to 2. Both must throw with the camera untouched.
    for (const int unknown : {-1, 3}) {
        EXPECT_THROW(akRender::renderImageWithMultisampling(false, 32, 24, unknown), std::invalid_argument) << unknown;
        expectSameView(documentCamera(), camera);
    }
    // The one entry is left from the last known view type, as the notes are not cleared before the
    // unknown ones.
    EXPECT_EQ(drawnWith.size(), 1u) << "no picture of an unknown view type";
}

TEST_F(akRenderTest, TheSettingsAndTheCameraGoBackWhenThePictureThrows)
{
    const DrawSettings before = showBackground(true);
    const vxGeom::Camera camera = documentCamera();
    failPictures = true;
    // View type 2 moves the camera and the background is hidden, so both have something to put
    // back when the exception passes through.
    EXPECT_THROW(akRender::renderImageWithMultisampling(false, 16, 16, 2), std::runtime_error);
    // at(0) throws if no picture was begun, so the test cannot pass on an error from before the
    // drawing.
    EXPECT_FALSE(drawnWith.at(0).isEnabled(DrawSettings::kBackground));
    expectSameSettings(currentSettings(), before);
    expectSameView(documentCamera(), camera);
}

// Rows of the buffer are longer than the picture's: each must start at its
// own row, with the padding between them left alone.
TEST_F(akRenderTest, TheBufferGetsTheTopRowFirstInBlueGreenRedAlphaAlongItsOwnRows)
{
    constexpr int kWidth = 40, kHeight = 30;
    // 40 pixels of 4 bytes are 160, and 12 bytes of padding make 172 a row.
    constexpr std::size_t kRowBytes = kWidth * 4 + 12;
    constexpr unsigned char kUntouched = 0xab;
    showBackground(true);
    vx::Reference<vxImage::Image> reference;
    {
        Context look(host.app.get(), Context::Const);
        // The reference comes from the photographer, not from akRender, and holds its rows bottom
        // first.
        akUI::ScreenPhotographer photographer(kWidth, kHeight, false, false);
        photographer.takeSnapshot();
        reference = photographer.getSnapshot();
    }
    ASSERT_TRUE(reference);
    const std::vector<vxImage::Byte4> bottomUp = uipicture::pixelsOf(*reference);
    // Some pixel must differ in red and blue, or a picture with the two swapped would pass.
    ASSERT_TRUE(std::any_of(bottomUp.begin(), bottomUp.end(), [](const auto& p) { return p.r != p.b; }));
    // Likewise, equal first and last rows could hide a picture written upside down.
    ASSERT_FALSE(std::equal(bottomUp.begin(), bottomUp.begin() + kWidth, bottomUp.end() - kWidth))
        << "the picture's top and bottom rows differ";

    std::vector<unsigned char> memory(kRowBytes * kHeight, kUntouched);
    EXPECT_TRUE(
        akRender::renderBufferWithMultisampling(false, {memory.data(), kWidth, kHeight, kRowBytes}, kWidth, kHeight));
    for (int row = 0; row < kHeight; ++row) {
        const unsigned char* written = memory.data() + row * kRowBytes;
        // Row 0 of the buffer is compared with row 29 of the reference, row 29 with row 0.
        const vxImage::Byte4* expected = bottomUp.data() + (kHeight - 1 - row) * kWidth;
        // Wrong pixels are counted and reported once a row, so a bad picture does not give 1200
        // failures.
        int wrong = 0;
        for (int x = 0; x < kWidth; ++x) {
            const vxImage::Byte4& p = expected[x];
            const unsigned char* q = written + x * 4;
            wrong += q[0] != p.b || q[1] != p.g || q[2] != p.r || q[3] != p.a;
        }
        EXPECT_EQ(wrong, 0) << "row " << row << " from the top";
        EXPECT_TRUE(
            std::all_of(written + kWidth * 4, written + kRowBytes, [](unsigned char b) { return b == kUntouched; }))
            << "padding of row " << row;
    }
}

TEST_F(akRenderTest, ABufferThatCannotTakeThePictureIsRefusedUntouched)
{
    constexpr int kWidth = 20, kHeight = 10;
    // A row takes 80 bytes and the picture 800. The spare 64 make room for the case of another
    // width, whose 84 * 10 = 840 bytes still lie inside the memory.
    std::vector<unsigned char> memory(kWidth * 4 * kHeight + 64, 0xab);
    const std::vector<unsigned char> untouched = memory;
    const struct {
        const char* problem;
        akPixelBuffer buffer;
    } cases[] = {
        {"no base address", {nullptr, kWidth, kHeight, kWidth * 4}},
        {"another width", {memory.data(), kWidth + 1, kHeight, kWidth * 4 + 4}},
        {"another height", {memory.data(), kWidth, kHeight - 1, kWidth * 4}},
        {"short rows", {memory.data(), kWidth, kHeight, kWidth * 4 - 1}},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(akRender::renderBufferWithMultisampling(true, c.buffer, kWidth, kHeight), std::invalid_argument)
            << c.problem;
        // Compared after each refusal, so a partial write is put down to the case that made it.
        EXPECT_EQ(memory, untouched) << c.problem;
    }
    EXPECT_TRUE(drawnWith.empty()) << "nothing drawn for a refused buffer";
    // An empty size is no error: the call answers false instead of throwing and writes nothing.
    EXPECT_FALSE(akRender::renderBufferWithMultisampling(true, {memory.data(), 0, 0, 0}, 0, 0)) << "no picture to copy";
    EXPECT_EQ(memory, untouched);
}

}  // namespace
