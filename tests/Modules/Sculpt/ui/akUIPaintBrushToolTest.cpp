// "PaintBrush" on the sculpt cube: its default stamp, its image of texture
// and colour, its session settings, and a stroke as one undo step.
#include "Modules/Sculpt/ui/tools/akUIPaintBrushTool.h"

#include <gtest/gtest.h>

#include "Framework/DataModel/gui/akDMGPaintBrush.h"
#include "Framework/Manipulators/brush/akMNPPaintBrushManip.h"
#include "Modules/Sculpt/ui/akUISculptTestSupport.h"
#include "Modules/Sculpt/ui/tools/akUISculptTools.h"

namespace {

using Images = std::vector<std::vector<unsigned char>>;

// Drives the tool through its session settings: a test changes a setting, then looks at the name
// stored there, at the brush's parameters and image, or at the texels of the charts.
class PaintBrushToolTest : public sculptui::SculptUITest {
protected:
    std::string texture() { return akSupport::get<vxString::CString>(session("ak.tools.PaintBrush.texture")).asChar(); }
};

TEST_F(PaintBrushToolTest, AnEmptyTextureBecomesTheFirstStampAndAnotherStays)
{
    withCube();
    // The default is only filled in over an empty name, so the test stops here if the session
    // already holds one.
    ASSERT_EQ(texture(), "");
    invoke("PaintBrush");
    EXPECT_EQ(texture(), "Sculpt/Stamps/SoftRound");
    const std::string& shown = host->factory.barLog.back();
    EXPECT_EQ(shown, "show SizeStrengthColorPropBar ak.tools.PaintBrush.size ak.tools.PaintBrush.strength "
                     "ak.tools.PaintBrush.color ak.tools.PaintBrush.texture");

    // A name that is already set has to survive the next invocation; otherwise the user's choice
    // of stamp would be lost each time the tool is picked.
    setSession("ak.tools.PaintBrush.texture", vxString::CString("Sculpt/Stamps/Speckle"));
    invoke("PaintBrush");
    EXPECT_EQ(texture(), "Sculpt/Stamps/Speckle");
}

TEST_F(PaintBrushToolTest, TheBrushImageIsTheTextureTimesTheColourAtEveryChange)
{
    withCube();
    setSession("ak.tools.PaintBrush.texture", vxString::CString("Sculpt/Stamps/SoftRound"));
    setSession("ak.tools.PaintBrush.color", vxUtil::Color{0.5f, 1.0f, 0.0f, 1.0f});
    setSession("ak.tools.PaintBrush.size", 0.125);
    setSession("ak.tools.PaintBrush.strength", 0.75);
    // The settings are written before the tool is made, so the checks below show that it reads
    // them on creation. 0.125 and 0.75 are exact in binary, which lets the double settings be
    // compared with floats by equality.
    auto* tool = make<akUI::PaintBrushTool>(akUI::initPaintBrushTool());
    EXPECT_EQ(tool->brush()->params().mSize, 0.125f);
    EXPECT_EQ(tool->brush()->params().mStrength, 0.75f);
    EXPECT_EQ(tool->brush()->params().mStampSeparation, 0.38f) << "the paint brush's own spacing";
    // The stamp's centre is premultiplied white: (a, a, a, a).
    const auto centre = [&] {
        const std::vector<unsigned char> image = bytesOf(tool->brush()->image());
        // Four bytes per texel, row 32 and column 32 of a 64 by 64 image: 4 * (32 * 64 + 32) =
        // 8320, out of 16384 bytes.
        const std::size_t at = 4 * (32 * 64 + 32);
        EXPECT_EQ(image.size(), 64u * 64u * 4u);
        // EXPECT_EQ does not leave the lambda, so a short image must be caught before it is
        // indexed; the -1 values then match no real texel.
        if (image.size() < at + 4)
            return std::vector<int>(4, -1);
        return std::vector<int>(image.begin() + at, image.begin() + at + 4);
    };
    std::vector<int> texel = centre();
    const int a = texel[3];
    // With a transparent centre, the channel checks below would pass on zeros alone.
    ASSERT_GT(a, 200);
    // The colour (0.5, 1, 0) scales premultiplied white to (a / 2, a, 0), so a = 255 gives 127,
    // 255 and 0; the tolerance of 1 allows for rounding.
    EXPECT_NEAR(texel[0], a / 2, 1);
    EXPECT_EQ(texel[1], a);
    EXPECT_EQ(texel[2], 0);

    setSession("ak.tools.PaintBrush.color", vxUtil::Color{0.0f, 0.0f, 1.0f, 1.0f});
    texel = centre();
    EXPECT_EQ(texel, (std::vector<int>{0, 0, a, a}));
    EXPECT_FALSE(tool->manipulator()->isBrushVisible()) << "a colour change shows no cursor";

    setSession("ak.tools.PaintBrush.texture", vxString::CString("Sculpt/Stamps/Speckle"));
    EXPECT_NE(centre(), (std::vector<int>{0, 0, a, a}));
    // A texture that names no image paints nothing.
    setSession("ak.tools.PaintBrush.texture", vxString::CString("Sculpt/Stamps/NoSuchStamp"));
    EXPECT_FALSE(tool->brush()->image());
    destroy(tool);
}

TEST_F(PaintBrushToolTest, AStrokePaintsTheColourIntoTheChartsAsOneUndoStep)
{
    withCube();
    setSession("ak.tools.PaintBrush.color", vxUtil::Color{0.0f, 0.0f, 1.0f, 1.0f});
    setSession("ak.tools.PaintBrush.size", 0.2);
    setSession("ak.tools.PaintBrush.strength", 1.0);
    // Taken before the tool is invoked, so the undo at the end is compared with the untouched
    // charts.
    const Images start = images();
    invoke("PaintBrush");
    stroke({pixelOf(-0.4, 0, 1), pixelOf(0, 0.1, 1), pixelOf(0.4, 0, 1)});
    const Images painted = images();
    int changed = 0, blue = 0;
    for (std::size_t c = 0; c < start.size(); ++c)
        for (std::size_t i = 0; i < start[c].size(); i += 4)
            if (!std::equal(&start[c][i], &start[c][i] + 4, &painted[c][i])) {
                ++changed;
                // How far blue exceeds red (other = 0) or green (other = 1), as int because the
                // difference can be negative. A texel going from (200, 180, 160) to (100, 90, 208)
                // moves from -40 to 108 against red and counts as bluer.
                const auto blueness = [&](const Images& images, int other) {
                    return int(images[c][i + 2]) - int(images[c][i + other]);
                };
                blue += blueness(painted, 0) >= blueness(start, 0) && blueness(painted, 1) >= blueness(start, 1);
            }
    // Without this, a stroke that missed the cube would pass the next check as 0 == 0.
    EXPECT_GT(changed, 0);
    EXPECT_EQ(blue, changed) << "every texel painted is bluer than before";
    call("undoCurrentDocument");
    EXPECT_EQ(images(), start);
}

}  // namespace
