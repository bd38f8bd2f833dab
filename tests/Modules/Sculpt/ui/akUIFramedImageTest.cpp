// akUI::FramedImage in a document's HUD: its size from its frame and image,
// the transform of the image into the view, and what it draws.
#include "Modules/Sculpt/ui/hud/akUIFramedImage.h"

#include <gtest/gtest.h>

#include "Framework/HUD/akHUDManager.h"
#include "Framework/Resources/akRESLoader.h"
#include "Modules/Sculpt/ui/akUISculptTestSupport.h"

namespace {

/// The frame's pieces are 12 pixels thick, the picture 128 pixels square.
class FramedImageTest : public sculptui::SculptUITest {
protected:
    void SetUp() override
    {
        sculptui::SculptUITest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        document()->draw();
        akSupport::Context step(host->app.get(), akSupport::Context::Const);
        frame = new akUI::FramedImage;
        picture = akSupport::ci().get<akRES::Loader>()->createImageKey("Sculpt/Patterns/Checker");
    }
    void TearDown() override
    {
        if (frame) {
            akSupport::Context step(host->app.get(), akSupport::Context::Const);
            frame->remove();
            frame = nullptr;
            picture = akRES::ImageKey();
        }
        sculptui::SculptUITest::TearDown();
    }
    std::vector<int> pixelAt(int x, int y)
    {
        document()->draw();
        return target->pixel(x, y);
    }
    /// How many HUD items a press at the point would go to, as drawn last.
    int itemsTakingAPressAt(int x, int y)
    {
        document()->draw();
        akSupport::Context step(host->app.get(), akSupport::Context::Const);
        vx::vector<akHUD::HitItem> hits;
        akSupport::ci().get<akHUD::Manager>()->hitTest(vxLinear::Point2(x, y), hits);
        return hits.size();
    }

    vx::Reference<akUI::FramedImage> frame;
    akRES::ImageKey picture;
};

TEST_F(FramedImageTest, ItsSizeIsTheFramesPlusTheImagesAndHidingKeepsIt)
{
    akSupport::Context step(host->app.get(), akSupport::Context::Const);
    EXPECT_EQ(frame->width(), 24);
    EXPECT_EQ(frame->height(), 24);
    frame->setImage(picture);
    EXPECT_EQ(frame->width(), 152);
    EXPECT_EQ(frame->height(), 152);
    frame->setImageVisible(false);
    EXPECT_EQ(frame->width(), 152);

    // Centred in the 200-pixel view; the image starts inside the frame.
    const vxLinear::AffineMatrix transform = frame->transform();
    EXPECT_EQ(transform.m[3][0], 24 + 12);
    EXPECT_EQ(transform.m[3][1], 24 + 12);
    EXPECT_EQ(transform.m[0][0], 1);
    EXPECT_EQ(transform.m[1][1], 1);
}

TEST_F(FramedImageTest, ItDrawsItsFrameAndTheImageOnlyWhileVisible)
{
    const std::vector<int> background = pixelAt(100, 100);
    {
        akSupport::Context step(host->app.get(), akSupport::Context::ConstWithRedraw);
        frame->setImage(picture);
    }
    const std::vector<int> shown = pixelAt(100, 100);
    EXPECT_NE(shown, background);
    const std::vector<int> rim = pixelAt(30, 100);
    EXPECT_LT(rim[0], background[0]) << "the frame's dark side";
    {
        akSupport::Context step(host->app.get(), akSupport::Context::ConstWithRedraw);
        frame->setImageVisible(false);
    }
    EXPECT_EQ(pixelAt(100, 100), background);
    EXPECT_EQ(pixelAt(30, 100), rim);
}

// The projection paint tool's brush paints through the picture: a stroke
// that starts on the frame's border is the brush's, not the HUD's. The bare
// frame, with no picture in it, still takes a press.
TEST_F(FramedImageTest, WhileTheImageShowsNoPartOfTheViewTakesAPress)
{
    {
        akSupport::Context step(host->app.get(), akSupport::Context::ConstWithRedraw);
        frame->setImage(picture);
        frame->setImageVisible(false);
    }
    EXPECT_EQ(itemsTakingAPressAt(30, 100), 1) << "the frame's side";
    {
        akSupport::Context step(host->app.get(), akSupport::Context::ConstWithRedraw);
        frame->setImageVisible(true);
    }
    for (const int x : {30, 100, 170})
        EXPECT_EQ(itemsTakingAPressAt(x, 100), 0) << x;
}

}  // namespace
