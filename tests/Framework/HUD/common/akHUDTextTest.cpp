// Captions: their size from the rendered string, and where they are drawn,
// with fixed metrics and with the platform's real text renderer.
#include "Framework/HUD/common/akHUDText.h"

#include <gtest/gtest.h>

#include "Framework/Graphics/akGRDrawData.h"
#include "Framework/Graphics/akGRRenderTarget.h"
#include "Framework/HUD/common/akHUDButton.h"
#include "Framework/HUD/common/akHUDWidgetTestSupport.h"
#include "Framework/Platform/Text/akStringRenderer.h"

namespace {

using namespace hudtest;

using TextTest = WidgetTest;

// Checks that a caption takes its size from its rendered string, with a minimum, and that it
// appears at its place in the frame. Most tests use the fixture's fixed metrics, where a character
// is 6 wide and a string 10 high, so sizes and pixels can be worked out by hand. The last one puts
// in the platform's renderer and compares against a rendering of the same string.
const vxUtil::Color kCaptionRed{1, 0, 0, 1};

TEST_F(TextTest, ACaptionIsAtLeastItsMinimumSizeElseAsLargeAsItsString)
{
    vx::Reference<akHUD::Text> text = new akHUD::Text(L"", kCaptionRed, vxLinear::Tuple2(20, 12));
    place(text, 0, 0);
    struct Case {
        const wchar_t* text;
        double width, height;
    } const cases[] = {{L"", 20, 12}, {L"abcdefghij", 60, 12}, {L"ab", 20, 12}};
    // One caption goes through all rows, so it must also shrink again. Ten characters give 60,
    // above the minimum of 20; two give 12, so the minimum holds.
    for (const Case& c : cases) {
        text->setText(c.text);
        EXPECT_EQ(text->width(), c.width) << text->text().asUTF8();
        EXPECT_EQ(text->height(), c.height) << text->text().asUTF8();
    }
}

TEST_F(TextTest, AnEmptyCaptionDrawsNothing)
{
    vx::Reference<akHUD::Text> text = new akHUD::Text(L"", kCaptionRed, vxLinear::Tuple2(20, 12));
    place(text, 0, 0);
    // The draw pass has to run first, or the count would say nothing about what an empty caption
    // draws.
    manager->draw();
    EXPECT_EQ(text->drawData()->numItems(), 0);
}

TEST_F(TextTest, TheHUDShowsAButtonAndACaptionOverTheScene)
{
    grtest::Framebuffer target(300, 60);
    // The scene's target, rendered first: all blue.
    vx::Reference<akGR::RenderTarget> scene = drawSystem->createRenderTarget();
    // Blue tells a pixel the HUD left alone from one it painted.
    scene->mClearColor = vxUtil::Color{0, 0, 1, 1};
    drawSystem->attachRenderTarget(scene, true);
    vx::Reference<akHUD::Button> button = new akHUD::Button("HUD//Toggle");
    vx::Reference<akHUD::Text> caption = new akHUD::Text(L"abcd", kCaptionRed, vxLinear::Tuple2(0, 0));
    place(button, 10, 10);
    place(caption, 100, 40);
    frame();
    const std::vector<int> blue{0, 0, 255, 255};
    // The caption's 24 by 10 string at HUD (100, 40) to (124, 50): screen
    // x 100 to 123, rows 10 to 19.
    struct Case {
        // The caption's points lie one pixel inside its edges and the others one or two outside,
        // so a small shift or a flipped y would show.
        const char* what;
        int x, y;
        std::vector<int> expected;
    } const cases[] = {
        {"button", 20, 40, kGreen},       {"caption, lower left", 101, 11, kRed},
        {"caption, upper right", 122, 18, kRed}, {"beside the caption", 125, 15, blue},
        {"above the caption", 110, 21, blue},    {"below the caption", 110, 8, blue},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(grtest::near(target.pixel(c.x, c.y), c.expected, 2)) << c.what;
    // The scene is local to this test, while the draw system belongs to the fixture.
    drawSystem->detachRenderTarget(scene);
}

/// Text rendered by the platform's FreeType renderer.
class RealTextTest : public WidgetTest {
protected:
    // Members are built before this body runs, so the renderer exists when its address is taken,
    // and it is in place before SetUp().
    RealTextTest() { textRenderer = &real; }
    akStringRenderer real{1.0};
};

TEST_F(RealTextTest, ARealStringIsAsWideAsItsRenderingAndShows)
{
    vx::Reference<vxImage::Image> rendering = real.render(L"Vexling", akGR::Font());
    // Makes sure that the string, not the minimum width of 10, decides the caption's size.
    ASSERT_GT(rendering->width(), 10);

    grtest::Framebuffer target(300, 60);
    vx::Reference<akHUD::Text> caption = new akHUD::Text(L"Vexling", kCaptionRed, vxLinear::Tuple2(10, 5));
    place(caption, 20, 10);
    frame();
    EXPECT_EQ(caption->width(), rendering->width());
    EXPECT_EQ(caption->height(), rendering->height());
    // Some glyph coverage shows in red inside the caption, nothing beside it.
    int covered = 0;
    // Framebuffer rows count from the bottom: the caption's top edge at HUD y 10 is row 50, which
    // the loops leave out.
    const int top = 60 - 10, bottom = top - int(caption->height());
    for (int y = bottom; y < top; ++y)
        for (int x = 20; x < 20 + int(caption->width()); ++x)
            covered += target.pixel(x, y)[0] > 128;
    EXPECT_GT(covered, 10);
    for (int y = bottom; y < top; ++y)
        EXPECT_EQ(target.pixel(20 + int(caption->width()) + 2, y), kBlack);
}

}  // namespace
