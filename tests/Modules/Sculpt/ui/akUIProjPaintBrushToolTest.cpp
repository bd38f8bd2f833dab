// "ProjPaintBrush": its defaults from the "Sculpt" library, the picture it
// builds for the frame, brush and manipulator, the frame's opacity and
// toggle, and a stroke through the frame as one undo step.
#include "Modules/Sculpt/ui/tools/akUIProjPaintBrushTool.h"

#include <gtest/gtest.h>

#include "Framework/DataModel/gui/akDMGPaintBrush.h"
#include "Framework/HUD/common/akHUDButton.h"
#include "Framework/Manipulators/brush/akMNPPaintBrushManip.h"
#include "Framework/Resources/akRESImageKeyAccessor.h"
#include "Framework/Resources/akRESLoader.h"
#include "Framework/Support/akSupportDisplayUnits.h"
#include "Modules/Sculpt/ui/akUISculptTestSupport.h"
#include "Modules/Sculpt/ui/hud/akUIFramedImage.h"
#include "Modules/Sculpt/ui/tools/akUISculptTools.h"

namespace {

using akUI::ProjPaintBrushTool;

// Reaches the tool in two ways: make() hands a test the tool itself, to inspect its frame, brush
// and manipulator, while paintAcrossTheCube() invokes it by name and strokes with it, so that the
// result is read from the charts.
class ProjPaintBrushToolTest : public sculptui::SculptUITest {
protected:
    void TearDown() override
    {
        // The display density is set through a free function and not through the host, so it is
        // put back here, which also happens when an assertion ends a test early.
        akSupport::setDisplayDPI(mDPI);
        sculptui::SculptUITest::TearDown();
    }
    std::string text(const char* name) { return akSupport::get<vxString::CString>(session(name)).asChar(); }
    bool flag(const char* name) { return akSupport::get<bool>(session(name)); }
    // This make() hides the base class's template of the same name, hence the qualified call.
    ProjPaintBrushTool* make() { return SculptUITest::make<ProjPaintBrushTool>(akUI::initProjPaintBrushTool()); }
    // Unlike setSession, this names the phase of the change, so a test can look at the tool
    // between ModStart and ModEnd, as in the middle of a slider drag.
    void set(const char* name, double value, akSupport::PropertyModType kind)
    {
        akSupport::Context step(host->app.get(), akSupport::Context::Const);
        akSupport::set(session(name), value, kind);
    }
    /// The tool, then a stroke across the cube's front with a large brush at
    /// full strength.
    void paintAcrossTheCube()
    {
        setSession("ak.tools.ProjPaintBrush.size", 0.5);
        setSession("ak.tools.ProjPaintBrush.strength", 1.0);
        invoke("ProjPaintBrush");
        stroke({pixelOf(-0.2, -0.1, 1), pixelOf(0, 0, 1), pixelOf(0.2, 0.1, 1)});
    }

    // Read while the fixture is constructed, before a test body can change the density.
    double mDPI = akSupport::getDisplayDPI();
};

TEST_F(ProjPaintBrushToolTest, DefaultsComeFromTheSculptLibraryAndThePictureAlwaysStartsShown)
{
    withCube();
    // Hidden beforehand, so the check for true below proves that invoking the tool turns the
    // picture on again.
    setSession("ak.tools.ProjPaintBrush.textureVisible", false);
    invoke("ProjPaintBrush");
    EXPECT_EQ(text("ak.tools.ProjPaintBrush.texture"), "Sculpt/Patterns/Checker") << "never the stamps";
    EXPECT_EQ(text("ak.tools.ProjPaintBrush.stamp"), "Sculpt/Stamps/SoftRound");
    EXPECT_TRUE(flag("ak.tools.ProjPaintBrush.textureVisible"));
    EXPECT_EQ(host->factory.barLog.back(),
              "show ProjBrushToolBar ak.tools.ProjPaintBrush.size ak.tools.ProjPaintBrush.strength "
              "ak.tools.ProjPaintBrush.color ak.tools.ProjPaintBrush.colorize ak.tools.ProjPaintBrush.texture "
              "ak.tools.ProjPaintBrush.stamp ak.tools.ProjPaintBrush.textureVisible "
              "ak.tools.ProjPaintBrush.textureAutoDimming");

    // As with the paint brush, only a missing choice is replaced; a pattern already chosen is
    // kept.
    setSession("ak.tools.ProjPaintBrush.texture", vxString::CString("Sculpt/Patterns/Stripes"));
    invoke("ProjPaintBrush");
    EXPECT_EQ(text("ak.tools.ProjPaintBrush.texture"), "Sculpt/Patterns/Stripes");
}

TEST_F(ProjPaintBrushToolTest, ThePictureIsAtMostTheDisplaysLimitAndTintedOnlyWhenColorized)
{
    withCube();
    struct Case {
        double dpi;
        // The expected side is the smaller of 128 and the limit: at 264 dots per inch 128 is below
        // 1024 and stays, at 20 the limit of 78 wins.
        int limit, side;
    };
    // The 128-pixel picture: kept at 264 dots per inch, resampled below 33.
    for (const Case& c : {Case{264, 1024, 128}, Case{20, 78, 78}}) {
        SCOPED_TRACE(c.dpi);
        akSupport::setDisplayDPI(c.dpi);
        EXPECT_EQ(ProjPaintBrushTool::pictureSizeLimit(), c.limit);
        // Made anew in each pass and after the density is set, so the picture is built under the
        // limit being tested.
        ProjPaintBrushTool* tool = make();
        akSupport::Context look(host->app.get(), akSupport::Context::Const);
        const akRES::ImageKey& picture = tool->frame()->image();
        EXPECT_EQ(picture->xSize(), c.side);
        EXPECT_EQ(picture->ySize(), c.side);
        // Comparing the shims and not the pixels shows that frame, brush and manipulator hold one
        // and the same image, so what is seen in the frame is what gets painted.
        EXPECT_EQ(tool->brush()->image().shim(), picture.shim());
        EXPECT_EQ(tool->manipulator()->image().shim(), picture.shim());
        destroy(tool);
    }

    // The density is still 20 from the last pass, so this part works on the 78-pixel picture.
    ProjPaintBrushTool* tool = make();
    const std::vector<unsigned char> plain = bytesOf(tool->frame()->image());
    setSession("ak.tools.ProjPaintBrush.color", vxUtil::Color{0.0f, 1.0f, 0.0f, 1.0f});
    EXPECT_EQ(bytesOf(tool->frame()->image()), plain) << "the colour without colorize";
    setSession("ak.tools.ProjPaintBrush.colorize", true);
    const std::vector<unsigned char> tinted = bytesOf(tool->frame()->image());
    // The loop below indexes both pictures with one counter, so differing sizes must stop the test
    // first.
    ASSERT_EQ(tinted.size(), plain.size());
    // Pure green multiplies each texel by (0, 1, 0): red and blue drop to 0 and green keeps its
    // plain value, so (90, 120, 60) would become (0, 120, 0).
    for (std::size_t i = 0; i < tinted.size(); i += 4) {
        ASSERT_EQ(tinted[i], 0);
        ASSERT_EQ(tinted[i + 1], plain[i + 1]);
        ASSERT_EQ(tinted[i + 2], 0);
    }
    destroy(tool);
}

TEST_F(ProjPaintBrushToolTest, TheFrameShowsTheStrengthWhileItIsChosenAndRestsDimmed)
{
    withCube();
    // Dimming matters only once the change has ended; both passes expect the same opacity at rest,
    // at the start and during the change.
    for (bool dimming : {true, false}) {
        SCOPED_TRACE(dimming);
        setSession("ak.tools.ProjPaintBrush.textureAutoDimming", dimming);
        ProjPaintBrushTool* tool = make();
        const akUI::FramedImage& frame = *tool->frame();
        EXPECT_EQ(frame.alpha(), ProjPaintBrushTool::kRestingOpacity);
        set("ak.tools.ProjPaintBrush.strength", 0.75, akSupport::ModStart);
        EXPECT_EQ(frame.alpha(), 0.75f);
        EXPECT_FALSE(tool->manipulator()->isBrushVisible()) << "strength shows no cursor";
        set("ak.tools.ProjPaintBrush.strength", 0.5, akSupport::ModPerform);
        EXPECT_EQ(frame.alpha(), 0.5f);
        set("ak.tools.ProjPaintBrush.strength", 0.5, akSupport::ModEnd);
        // With dimming, the frame falls back to its resting opacity when the change ends; without
        // it, the frame stays at the last strength, 0.5.
        EXPECT_EQ(frame.alpha(), dimming ? ProjPaintBrushTool::kRestingOpacity : 0.5f);
        // Dimming concerns the frame alone: the brush paints at the chosen strength in both
        // passes.
        EXPECT_EQ(tool->brush()->params().mStrength, 0.5f);

        set("ak.tools.ProjPaintBrush.size", 0.2, akSupport::ModStart);
        // Size, unlike strength, shows the brush cursor, but only until the change ends.
        EXPECT_TRUE(tool->manipulator()->isBrushVisible());
        set("ak.tools.ProjPaintBrush.size", 0.2, akSupport::ModEnd);
        EXPECT_FALSE(tool->manipulator()->isBrushVisible());
        EXPECT_EQ(tool->brush()->params().mSize, 0.2f);
        destroy(tool);
    }
}

TEST_F(ProjPaintBrushToolTest, TheToggleHidesAndShowsThePicture)
{
    withCube();
    ProjPaintBrushTool* tool = make();
    // Sends the button's own click signal, so the handler runs without any pointer position on the
    // screen.
    const auto click = [&] {
        akSupport::Context step(host->app.get(), akSupport::Context::Const);
        tool->toggle()->sigClick.send(tool->toggle());
    };
    click();
    EXPECT_FALSE(tool->frame()->isImageVisible());
    EXPECT_FALSE(flag("ak.tools.ProjPaintBrush.textureVisible"));
    // Measured while the picture is hidden and compared once it is shown again: the toggle must
    // not resize the frame.
    const double width = tool->frame()->width();
    click();
    EXPECT_TRUE(tool->frame()->isImageVisible());
    EXPECT_TRUE(flag("ak.tools.ProjPaintBrush.textureVisible"));
    EXPECT_EQ(tool->frame()->width(), width);
    // The setting from elsewhere hides it too.
    setSession("ak.tools.ProjPaintBrush.textureVisible", false);
    EXPECT_FALSE(tool->frame()->isImageVisible());
    destroy(tool);
}

TEST_F(ProjPaintBrushToolTest, AStrokeProjectsThePictureAsOneUndoStep)
{
    withCube();
    const auto start = images();
    paintAcrossTheCube();
    EXPECT_NE(images(), start);
    call("undoCurrentDocument");
    EXPECT_EQ(images(), start);
    // Another tool takes the frame off the screen.
    invoke("PaintBrush");
}

TEST_F(ProjPaintBrushToolTest, AUserPictureWhoseFileIsGoneShowsAndPaintsNothing)
{
    withCube();
    {
        // The inner block ends this context before the settings below are changed.
        akSupport::Context step(host->app.get(), akSupport::Context::Const);
        akRES::Library::ImageLibraryMap pictures;
        // The library lists the picture, so its name can be found, but the test creates none of
        // the files it refers to.
        pictures[""] = new akRES::ImageLibrary(
            "", {new akRES::Image("", "000000-gone", "000000-gone.png", "000000-gone-thumb.png")});
        akSupport::ci().get<akRES::Loader>()->replaceLibrary(
            new akRES::Library("UserTextures", akRES::Library::kAppSupport, {}, pictures, {}, {}));
    }
    setSession("ak.tools.ProjPaintBrush.texture", vxString::CString("UserTextures//000000-gone"));
    // Colorize is on so that tinting, too, has to cope with a picture that has no pixels.
    setSession("ak.tools.ProjPaintBrush.colorize", true);
    const auto start = images();
    paintAcrossTheCube();
    // The same stroke changes the charts in the test above, so unchanged images here come from the
    // absent picture and not from a stroke that missed.
    EXPECT_EQ(images(), start);
    invoke("PaintBrush");
}

}  // namespace
