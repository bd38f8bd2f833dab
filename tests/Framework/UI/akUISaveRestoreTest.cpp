/*
 * Saves projects with thumbnails, reads the thumbnails and metadata back, renders thumbnails
 * directly, and checks what importing and restoring do to the camera and the caller's variables.
 * The host of the base fixture supplies the scratch folder, the file picker's answers and timers
 * that the tests move by hand. The fixture notes the document's begin and end signals in one list,
 * whose order shows whether a picture was rendered and whether renderings were nested.
 */
#include "Framework/UI/akUISaveRestore.h"

#include "Components/Base/Linear/impl/vxLinear.h"
#include "Components/Geometry/defn/spatial/vxGeomCamera.h"
#include "Components/KRCache/vxKRCacheKey.h"
#include "Framework/DataModel/defn/Attributes/akDMDCamera.h"
#include "Framework/Resources/akRESImageKeyData.h"
#include "Framework/UI/akUICameraControls.h"
#include "Framework/UI/akUIProjectFiles.h"
#include "Framework/UI/akUITemporaryKeys.h"
#include "akUIPictureTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using akGR::DrawSettings;
using akSupport::Context;
using uipicture::isClear;
using uipicture::pixelsOf;
using vxString::IString;

// The passes a thumbnail leaves out unless AK_THUMBNAIL_WANT_XRAY is set; the thumbnail test
// checks them one by one.
constexpr DrawSettings::SceneItem kSaveXRayPasses[] = {DrawSettings::kXRay, DrawSettings::kOnTop,
                                                       DrawSettings::kBillboards};

class SaveRestoreTest : public uipicture::FigureDocumentTest {
protected:
    // The same scratch path in two types: plain text for calls by name and for streams, and the
    // wide form below for direct calls.
    std::string path(const char* name) const { return host.scratch.path(name).asUTF8(); }
    IString wide(const char* name) const { return host.scratch.path(name); }

    // Adds two more callbacks at every call. A test that watches repeatedly disconnects client in
    // between, or a signal would be noted more than once.
    void watchPictures()
    {
        using Relay = vxRTB::FunctionArgMember<akUI::Document*, SaveRestoreTest>;
        document()->sigOffscreenRenderBegin.addCallback(new Relay(this, &SaveRestoreTest::onBegin), client);
        document()->sigOffscreenRenderEnd.addCallback(new Relay(this, &SaveRestoreTest::onEnd), client);
    }
    // The settings are noted at each start: the innermost is the picture's.
    void onBegin(akUI::Document*)
    {
        signals.push_back("begin");
        // Overwritten at each begin, so after a nested pair it holds the settings of the second,
        // inner start.
        drawnWith = pipeline().getDrawSettings();
    }
    void onEnd(akUI::Document*) { signals.push_back("end"); }

    // Time moves first and the idle pass follows, so idle work such as the camera transition meets
    // the new time.
    void frame(double seconds)
    {
        host.timers->advance(seconds);
        host.timers->runIdlePass();
    }
    vxLinear::Point eye() const { return document()->model()->camera()->get().getEyeLocation(); }

    std::vector<std::string> signals;
    DrawSettings drawnWith;
    vxRTB::SignalClient client;
};

TEST_F(SaveRestoreTest, AProjectSavedWithItsThumbnailReadsBackWithItsPreview)
{
    VX_REQUIRE_TOOL("pngcheck");
    host.imageIO.realImages = true;
    ASSERT_TRUE(static_cast<const akPLST::Bool&>(
                    *call("saveDocumentAsWithThumbSize", {text(path("figure.kpf")), number(600), number(600)})->item())
                    .value());

    int offset = -1, size = -1;
    ASSERT_TRUE(akUI::readThumbnailPNGInfo(wide("figure.kpf"), offset, size));
    // The PNG lies inside the project file, starting at byte 28.
    EXPECT_EQ(offset, 28);
    std::ifstream file(path("figure.kpf"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // substr would quietly shorten a range that runs past the end, so the range is checked first.
    ASSERT_LE(std::size_t(offset + size), bytes.size());
    // The embedded bytes become a file of their own, so that a separate tool can judge whether
    // offset and size enclose a complete PNG.
    std::ofstream(path("preview.png"), std::ios::binary) << bytes.substr(std::size_t(offset), std::size_t(size));
    const auto [status, output] = vxTest::runCommand("pngcheck '" + path("preview.png") + "'");
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("600x600"), std::string::npos) << output;

    const akPLST::ConstItemRef sculpted = akUI::getDocumentFileMetadataValue(wide("figure.kpf"), "hasSculptMesh");
    ASSERT_TRUE(sculpted) << "the modules' metadata is in the header";
    EXPECT_TRUE(static_cast<const akPLST::Bool&>(*sculpted).value());

    Context look(host.app.get(), Context::Const);
    const vx::Reference<vxImage::Image> preview = akUI::readThumbnail(wide("figure.kpf"));
    ASSERT_TRUE(preview);
    ASSERT_EQ(preview->width(), 600);
    ASSERT_EQ(preview->height(), 600);
    const std::vector<vxImage::Byte4> pixels = pixelsOf(*preview);
    EXPECT_TRUE(isClear(pixels.front())) << "no background in a thumbnail";
    // 600 x 600 / 50 = 7200 pixels, two percent of the picture, is the least the figure has to
    // cover.
    EXPECT_GT(std::count_if(pixels.begin(), pixels.end(), [](const auto& p) { return !isClear(p); }), 600 * 600 / 50)
        << "the figure is in it";

    // A file whose header does not read tells nothing and changes nothing.
    host.scratch.writeText("cut.kpf", bytes.substr(0, 40));
    for (const char* name : {"cut.kpf", "missing.kpf"}) {
        // Two odd values, different from each other, so that a write to either variable or a swap
        // of the two would show.
        int untouchedOffset = -7, untouchedSize = -9;
        EXPECT_FALSE(akUI::readThumbnailPNGInfo(wide(name), untouchedOffset, untouchedSize)) << name;
        EXPECT_EQ(untouchedOffset, -7);
        EXPECT_EQ(untouchedSize, -9);
        EXPECT_FALSE(akUI::readThumbnail(wide(name))) << name;
    }
}

TEST_F(SaveRestoreTest, TheThumbnailLeavesOutTheBackgroundAndTheXRayPassesUnlessAsked)
{
    for (const bool wantXRay : {false, true}) {
        SCOPED_TRACE(wantXRay ? "AK_THUMBNAIL_WANT_XRAY set" : "AK_THUMBNAIL_WANT_XRAY unset");
        // An empty value counts as set; the null pointer stands for a variable that is not there.
        uihost::ScopedEnv xray("AK_THUMBNAIL_WANT_XRAY", wantXRay ? "" : nullptr);
        Context look(host.app.get(), Context::Const);
        watchPictures();
        DrawSettings shown;
        // The background is switched on for the screen, so its absence from the thumbnail must
        // come from the rendering and not from settings that lacked it already.
        shown.setEnabled(DrawSettings::kBackground, true);
        pipeline().setDrawSettings(shown);

        signals.clear();
        const vx::Reference<vxImage::Image> thumbnail = akUI::renderThumbnail(48, 32);
        ASSERT_TRUE(thumbnail);
        EXPECT_EQ(thumbnail->width(), 48);
        EXPECT_EQ(thumbnail->height(), 32);
        // renderThumbnail sends a pair of its own and the snapshot inside it sends another.
        // drawnWith therefore describes the snapshot.
        EXPECT_EQ(signals, (std::vector<std::string>{"begin", "begin", "end", "end"})) << "the picture's pair nested";
        EXPECT_FALSE(drawnWith.isEnabled(DrawSettings::kBackground));
        EXPECT_TRUE(drawnWith.isEnabled(DrawSettings::kSurfaces));
        for (DrawSettings::SceneItem item : kSaveXRayPasses)
            EXPECT_EQ(drawnWith.isEnabled(item), wantXRay) << "scene item " << item;
        // Compares every scene item, since the thumbnail's changes to the settings must be undone
        // completely.
        for (int item = 0; item < DrawSettings::kNumSceneItems; ++item)
            EXPECT_EQ(pipeline().getDrawSettings().isEnabled(DrawSettings::SceneItem(item)),
                      shown.isEnabled(DrawSettings::SceneItem(item)))
                << "scene item " << item << " as it was";
        // Ends this round's callbacks before the next round adds them again.
        client.disconnectAll();
    }
}

void offerModuleThumbnail(akUI::RenderThumbnailMsg& message)
{
    vx::Reference<vxImage::ImageRGBA> image(new vxImage::ImageRGBA);
    // Half the requested size marks the picture as the module's: a request for 64 x 40 yields 32 x
    // 20, which a snapshot of the requested size would not.
    image->resize(message.width() / 2, message.height() / 2);
    message.setImage(image);
}

TEST_F(SaveRestoreTest, AModulesThumbnailIsTakenAsItIsAndTheHostGetsEachUnderANewName)
{
    host.app->broadcaster()->getSignal<akUI::RenderThumbnailMsg>(0).addCallback(
        new vxRTB::FunctionArgGlobal<akUI::RenderThumbnailMsg&>(&offerModuleThumbnail), client);
    watchPictures();
    // The host holds the names for as long as its own call lasts.
    Context hosting(host.app.get(), Context::Const);
    // Gives null when the name is unknown or belongs to a key that is no image key, so one check
    // covers both cases.
    auto filed = [this](const std::string& name) {
        const akRES::ImageKey key = host.app->getTemporaryKeys()->findKey(name.c_str()).dynamicCast<akRES::ImageKey>();
        return key ? key.access()->getImage() : vx::Reference<vxImage::Image>();
    };
    auto nameOf = [](const akDYD::ArgRef& result) {
        return std::string(static_cast<const akPLST::String&>(*result->item()).value().asChar());
    };
    const std::string first = nameOf(call("renderThumbnail", {number(64), number(40)}));
    // The same request as before, so a name derived from the size alone would come out equal.
    const std::string second = nameOf(call("renderThumbnail", {number(64), number(40)}));
    EXPECT_NE(first, second);
    for (const std::string& name : {first, second}) {
        const vx::Reference<vxImage::Image> image = filed(name);
        ASSERT_TRUE(image) << name;
        EXPECT_EQ(image->width(), 32) << "the module's picture, not a snapshot";
        EXPECT_EQ(image->height(), 20);
    }
    // One pair per call and none nested, unlike the thumbnail test above: with the module's image
    // in hand no snapshot was made.
    EXPECT_EQ(signals, (std::vector<std::string>{"begin", "end", "begin", "end"}));
}

TEST_F(SaveRestoreTest, AnImportFramesTheMergedSceneOnceAndAFailedOneLeavesTheCamera)
{
    ASSERT_TRUE(static_cast<const akPLST::Bool&>(
                    *call("saveDocumentAsWithThumbSize", {text(path("cube.kpf")), number(16), number(16)})->item())
                    .value());
    call("newDocumentSkipConfirm");
    {
        // The block ends this context, and with it the camera change, before the import starts.
        Context far(host.app.get(), Context::Transient);
        vxGeom::Camera& camera = document()->model()->camera()->modifyCameraDirectly();
        // An eye 40 units away from the origin makes the later move long enough for the distance
        // checks below.
        camera.setWorldToEye(vxLinear::Point::origin, vxLinear::Point(0, -40, 3), vxLinear::Normal::z);
        camera.update();
    }
    const vxLinear::Point start = eye();

    host.factory.files.pick = path("missing.kpf");
    call("importFile");
    // A full second is longer than the half-second transition, so a camera movement started by the
    // failed import would be visible.
    frame(1);
    EXPECT_EQ(eye(), start) << "nothing was imported";

    host.factory.files.pick = path("cube.kpf");
    call("importFile");
    // 0.25 seconds is about the middle of the transition; the 0.3 that follow bring the total to
    // 0.55, just past its end.
    frame(0.25);
    const vxLinear::Point halfway = eye();
    EXPECT_GT(vxLinear::distance(halfway, start), 1);
    frame(0.3);
    vxLinear::Point framed;
    {
        Context look(host.app.get(), Context::Const);
        vxGeom::Camera target;
        // The target is computed afresh from the merged scene, not written down as numbers, so the
        // test holds for a changed figure as well.
        target.setWorldToEye(akUI::computeRecomposition(false));
        framed = target.getEyeLocation();
    }
    EXPECT_GT(vxLinear::distance(halfway, framed), 1);
    EXPECT_NEAR(vxLinear::distance(eye(), framed), 0, 1e-6) << "at the framing view after half a second";
    const vxLinear::Point settled = eye();
    frame(1);
    // Exact equality is meant here: a second transition queued behind the first would still move
    // the eye during this second.
    EXPECT_EQ(eye(), settled) << "one transition, not one per call";
    EXPECT_EQ(host.factory.files.shown, (std::vector<std::string>{"open", "open"}));
    EXPECT_EQ(host.factory.files.offered, (std::vector<std::string>{"KPF files: kpf", "KPF files: kpf"}));
}

TEST_F(SaveRestoreTest, RestoringAsksForAProjectAndSaveAsRefusesAnEmptyName)
{
    Context look(host.app.get(), Context::Const);
    akTXN::Manager* manager = nullptr;
    akDMD::Document* model = nullptr;
    // Starts out filled, so that the empty name afterwards shows it was replaced and not merely
    // left alone.
    IString name = wide("kept.kpf");
    host.factory.files.pick.clear();
    EXPECT_FALSE(akUI::restore(manager, model, name, true)) << "the user picked nothing";
    EXPECT_TRUE(name.isEmpty()) << "the pick, even an empty one, replaces the name";
    // With no file picked the caller's two pointers stay null.
    EXPECT_FALSE(manager || model);
    EXPECT_EQ(host.factory.files.offered, (std::vector<std::string>{"KPF files: kpf"}));

    watchPictures();
    EXPECT_FALSE(akUI::saveAs(IString(), 16, 16));
    EXPECT_TRUE(signals.empty()) << "nothing rendered for an empty name";
}

}  // namespace
