// "SculptFill" and "ColorSampler": the fill of every sculpt object when the
// fill tool is invoked, and the colour a sampling stroke leaves as the
// paint brush's colour.
#include "Modules/Sculpt/ui/tools/akUISculptFillTool.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "Framework/PList/akPLSTConvert.h"
#include "Modules/Sculpt/ui/akUISculptTestSupport.h"

namespace {

using Images = std::vector<std::vector<unsigned char>>;

/// Two cubes' chart images, each filled twice, stay in the undo history.
class SculptFillToolTest : public sculptui::SculptUITest {
protected:
    uihost::ScopedEnv mUndoMemory{"AK_UNDO_MEMORY_LIMIT", "268435456"};
};

/// Every texel that changed from `before` to `after` came nearer the fill
/// colour (20, 10, 0) in each colour channel; how many changed.
int filledTexels(const Images& before, const Images& after)
{
    const int fill[3] = {20, 10, 0};
    int changed = 0;
    for (std::size_t c = 0; c < before.size(); ++c)
        for (std::size_t i = 0; i < before[c].size(); i += 4) {
            if (std::equal(&before[c][i], &before[c][i] + 4, &after[c][i]))
                continue;
            ++changed;
            for (int k = 0; k < 3; ++k)
                if (std::abs(after[c][i + k] - fill[k]) > std::abs(before[c][i + k] - fill[k]))
                    return -1;
        }
    return changed;
}

TEST_F(SculptFillToolTest, InvokingFillsEverySculptObjectOnceAsOneUndoStep)
{
    withCube();
    akDMD::SculptMesh* second = addCube();
    const Images start = images(), secondStart = imagesOf(*second);
    host->factory.barLog.clear();
    invoke("SculptFill");
    EXPECT_TRUE(host->factory.barLog.empty()) << "no panel";
    const Images once = images();
    EXPECT_GT(filledTexels(start, once), 0);
    EXPECT_EQ(imagesOf(*second), once) << "both cubes started alike and were filled alike";

    invoke("SculptFill");
    const Images twice = images();
    EXPECT_GT(filledTexels(once, twice), 0) << "a second invocation fills again";

    call("undoCurrentDocument");
    EXPECT_EQ(images(), once);
    call("undoCurrentDocument");
    EXPECT_EQ(images(), start);
    EXPECT_EQ(imagesOf(*second), secondStart);
}

TEST_F(SculptFillToolTest, ASamplingStrokeLeavesTheColourUnderItsLastStampAsThePaintColour)
{
    withCube();
    invoke("SculptFill");
    const std::array<int, 2> end = pixelOf(0.3, 0.2, 1);
    // What the sculpt module's function reads there.
    const auto sampled = call("getSculptColorAtPoint", {sculptui::arrayArg({double(end[0]), double(end[1])})});
    const auto& answer = static_cast<const akPLST::Array&>(*sampled->item());
    ASSERT_EQ(answer.size(), 2);
    vxUtil::Color expected;
    akPLST::convert(expected, answer.objectAt(1));

    setSession("ak.tools.PaintBrush.color", vxUtil::Color{1, 1, 1, 1});
    host->factory.barLog.clear();
    invoke("ColorSampler");
    EXPECT_TRUE(host->factory.barLog.empty() || host->factory.barLog.back() == "remove") << "no panel";
    stroke({pixelOf(-0.3, -0.2, 1), pixelOf(0, 0, 1), end});
    const vxUtil::Color color = akSupport::get<vxUtil::Color>(session("ak.tools.PaintBrush.color"));
    EXPECT_NEAR(color.red, expected.red, 1e-6);
    EXPECT_NEAR(color.green, expected.green, 1e-6);
    EXPECT_NEAR(color.blue, expected.blue, 1e-6);
    EXPECT_NEAR(color.alpha, expected.alpha, 1e-6);
    EXPECT_LT(color.blue, 1.0f) << "the fill's colour, not the white it replaced";
}

}  // namespace
