// The sculpt module's start-up and named functions, called by name as the
// screens call them.
#include "Modules/Sculpt/ui/akUISculptFunctions.h"

#include <gtest/gtest.h>

#include "Components/Base/Utility/vxUtilError.h"
#include "Framework/PList/akPLSTConvert.h"
#include "Framework/UI/akUIInitializeMessages.h"
#include "Framework/UI/akUITemporaryKeys.h"
#include "Framework/UI/akUIToolSet.h"
#include "Modules/Sculpt/dataModel/alg/akDMAFindSculptMesh.h"
#include "Modules/Sculpt/geom/akSCPChart.h"
#include "Modules/Sculpt/geom/akSCPMesh.h"
#include "Modules/Sculpt/ui/akUISculptTestSupport.h"

#include <utility>

namespace {

using sculptui::arrayArg;
using sculptui::boolOf;
using sculptui::numberArg;
using sculptui::textArg;
using sculptui::textOf;

// Adds nothing to the shared fixture; it gives these tests a suite name of their own. Each test
// starts with a new document without a sculpt mesh and a 200 by 200 pixel view, so a test that
// needs a cube or a body has to ask for it with withCube() or withSkeleton().
class SculptFunctionsTest : public sculptui::SculptUITest {};

TEST_F(SculptFunctionsTest, TheModuleFilesItsToolsAndFunctionsWithTheirModes)
{
    // The set starts empty and is filled through the message: whoever listens on the application's
    // broadcaster adds its tools while broadcast() runs, so the set must be read after that call.
    akUI::ToolSet tools;
    akUI::InitializeToolsMsg message(tools);
    host->app->broadcaster()->broadcast(message);
    std::vector<std::string> names;
    for (const auto& [name, info] : tools.tools()) {
        names.push_back(name.asChar());
        EXPECT_EQ(info->name(), name);
        EXPECT_TRUE(info->isApplicable());
    }
    // The whole list is compared in the set's own order, so a tool that is added, renamed or
    // dropped has to be changed here too, at its place in the alphabet.
    EXPECT_EQ(names,
              (std::vector<std::string>{"BulgeBrush", "ColorSampler", "FlattenBrush", "GrabBrush", "PaintBrush",
                                        "PinchBrush", "ProjPaintBrush", "SculptBrush", "SculptChartUVDisplay",
                                        "SculptFill", "SculptPushBrush", "SculptRender", "SmoothBrush", "WaxBrush"}));

    using Mode = akSupport::Context::Mode;
    // Only the revert is expected to be AppOnly here; the functions that merely answer a question
    // or export are expected to run in a Const call.
    const std::pair<const char*, Mode> functions[] = {
        {"getSculptColorAtPoint", akSupport::Context::Const},     {"isDocumentModified", akSupport::Context::Const},
        {"sculptPaintBrushPreviewID", akSupport::Context::Const}, {"sculptCheckIfBaked", akSupport::Context::Const},
        {"sculptRevertToSkeleton", akSupport::Context::AppOnly},  {"sculptExportObjAsync", akSupport::Context::Const},
    };
    for (const auto& [name, mode] : functions) {
        const akUI::Function entry = host->app->functionTable()->find(name);
        // Fatal, unlike the check after it, because the mode is read from the entry just found.
        ASSERT_TRUE(entry.valid()) << name;
        EXPECT_EQ(entry.mode(), mode) << name;
    }
}

TEST_F(SculptFunctionsTest, BakedAndModifiedFollowTheDocument)
{
    EXPECT_FALSE(boolOf(call("sculptCheckIfBaked")));
    EXPECT_FALSE(boolOf(call("isDocumentModified")));
    // Adding the cube is a document change made in a Momentary step, so this one action is
    // expected to turn both answers from false to true.
    withCube();
    EXPECT_TRUE(boolOf(call("sculptCheckIfBaked")));
    EXPECT_TRUE(boolOf(call("isDocumentModified")));
}

TEST_F(SculptFunctionsTest, RevertingRemovesTheSculptShowsTheBodyAndForgetsTheHistory)
{
    akDMD::Skeleton* skeleton = withSkeleton();
    withCube();
    {
        // hideBody() needs an open call. The inner block closes it again, so the step is complete
        // before the undo question below is asked.
        akSupport::Context step(host->app.get(), akSupport::Context::Momentary);
        hideBody(skeleton);
    }
    // Makes sure there is a history to lose; without it the two false answers after the revert
    // would prove nothing.
    ASSERT_TRUE(boolOf(call("canCurrentDocumentUndo")));
    call("sculptRevertToSkeleton");
    EXPECT_FALSE(boolOf(call("sculptCheckIfBaked")));
    // The body was hidden by hand above, as a bake leaves it, so a revert that only deleted the
    // sculpt object would fail here.
    EXPECT_FALSE(skeleton->owner()->findAttribute<akDMD::ImpTessellation>()->isSupressed());
    // Both directions have to be empty: the revert drops the earlier steps and cannot be undone
    // itself.
    EXPECT_FALSE(boolOf(call("canCurrentDocumentUndo")));
    EXPECT_FALSE(boolOf(call("canCurrentDocumentRedo")));

    // Nothing left to revert: nothing happens.
    call("sculptRevertToSkeleton");
    EXPECT_FALSE(boolOf(call("sculptCheckIfBaked")));
}

TEST_F(SculptFunctionsTest, TheColourAtAPointIsFalseOnAMissAndTheTexelOnAHit)
{
    // Returns a reference of its own to the item, because the call's result ends with the lambda.
    // The arrays below are plain C++ references into such items, which is why each one is first
    // kept in a named local.
    const auto colourAt = [&](std::array<int, 2> pixel) {
        const auto result = call("getSculptColorAtPoint", {arrayArg({double(pixel[0]), double(pixel[1])})});
        return akPLST::ConstItemRef(result->item());
    };
    // The centre of the 200 by 200 view, where the cube will later be seen, so this miss comes
    // from the absent mesh and not from the position.
    const akPLST::ConstItemRef none = colourAt({100, 100});
    // The answer is an array in both cases: a single false for a miss, or true followed by the
    // colour for a hit. The size is checked before an element is read.
    const auto& missed = static_cast<const akPLST::Array&>(*none);
    ASSERT_EQ(missed.size(), 1) << "no sculpt mesh";
    EXPECT_FALSE(static_cast<const akPLST::Bool&>(*missed.objectAt(0)).value());

    withCube();
    // The cube sits around the middle of the view, so a pixel this close to the corner passes
    // beside it although there is now a mesh to hit.
    const akPLST::ConstItemRef outside = colourAt({2, 2});
    const auto& beside = static_cast<const akPLST::Array&>(*outside);
    ASSERT_EQ(beside.size(), 1);
    EXPECT_FALSE(static_cast<const akPLST::Bool&>(*beside.objectAt(0)).value());

    {
        // Charts without their pictures: nothing to sample, so a miss.
        akSupport::Context step(host->app.get(), akSupport::Context::Momentary);
        // The textures are taken out in chart order and put back by the same index, as the hit
        // further down samples them. The checks in between are non-fatal, so a failed one does not
        // skip the restoring loop.
        std::vector<akSCP::Texture*> pictures;
        for (akSCP::Chart* chart : akDMA::findSculptMesh()->mesh()->mCharts)
            pictures.push_back(std::exchange(chart->mTexture, nullptr));
        // The point is on the face z = 1, which looks towards the eye at z = 10. The same point is
        // used for the hit below, so the missing textures are the only difference between the two
        // answers.
        const akPLST::ConstItemRef bare = colourAt(pixelOf(0.1, 0.1, 1));
        const auto& unpainted = static_cast<const akPLST::Array&>(*bare);
        EXPECT_EQ(unpainted.size(), 1);
        EXPECT_FALSE(static_cast<const akPLST::Bool&>(*unpainted.objectAt(0)).value());
        for (std::size_t i = 0; i < pictures.size(); ++i)
            akDMA::findSculptMesh()->mesh()->mCharts[i]->mTexture = pictures[i];
    }
    const akPLST::ConstItemRef inside = colourAt(pixelOf(0.1, 0.1, 1));
    const auto& hit = static_cast<const akPLST::Array&>(*inside);
    ASSERT_EQ(hit.size(), 2);
    EXPECT_TRUE(static_cast<const akPLST::Bool&>(*hit.objectAt(0)).value());
    vxUtil::Color colour;
    akPLST::convert(colour, hit.objectAt(1));
    // The cube's texel there, each channel a byte over 255.
    akSupport::Context look(host->app.get(), akSupport::Context::Const);
    for (float channel : {colour.red, colour.green, colour.blue, colour.alpha}) {
        EXPECT_GE(channel, 0.0f);
        EXPECT_LE(channel, 1.0f);
        // A byte divided by 255 and multiplied back may be off by float rounding, hence the
        // tolerance. A stored 51 gives 0.2 and returns to 51, while a channel of 0.5 would give
        // 127.5, half a step from a whole number, and fail.
        EXPECT_NEAR(channel * 255.0f, std::round(channel * 255.0f), 1e-3);
    }
}

TEST_F(SculptFunctionsTest, EachBrushPreviewIsAnImageOfItsOwn)
{
    const akDYD::Args args = {textArg("Sculpt/Stamps/SoftRound"), arrayArg({1, 0, 0, 1}), numberArg(60), numberArg(20)};
    document()->draw();  // the host has drawn before it asks: the draw system is set up
    // The application drops its temporary keys when an outermost call ends;
    // the two calls are nested in one to see them.
    akSupport::Context outer(host->app.get(), akSupport::Context::Const);
    // Both calls get the same arguments, so different keys show that a preview is made anew for
    // each call and not looked up by what it depicts.
    const std::string first = textOf(call("sculptPaintBrushPreviewID", args));
    const std::string second = textOf(call("sculptPaintBrushPreviewID", args));
    EXPECT_NE(first, second);
    const akUI::TemporaryKeys& keys = *host->app->getTemporaryKeys();
    // Both images must exist before they are compared: one missing image would also differ from
    // the other and let the comparison pass.
    ASSERT_TRUE(keys.findKey(first.c_str()).shim());
    ASSERT_TRUE(keys.findKey(second.c_str()).shim());
    EXPECT_NE(keys.findKey(first.c_str()).shim(), keys.findKey(second.c_str()).shim());
    // An unknown stamp name has to come out of the named call as an error, not as the key of an
    // empty picture.
    EXPECT_THROW(call("sculptPaintBrushPreviewID",
                      {textArg("Sculpt/Stamps/NoSuchStamp"), arrayArg({1, 0, 0, 1}), numberArg(60), numberArg(20)}),
                 vxUtil::Error);
}

}  // namespace
