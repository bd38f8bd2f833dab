// Property sliders: the grip from the value, the value from a tap or a drag.
#include "Framework/HUD/common/akHUDSlider.h"

#include <gtest/gtest.h>

#include "Framework/HUD/common/akHUDWidgetTestSupport.h"
#include "Framework/Platform/Image/akImageIO.h"
#include "Framework/Support/Properties/akSupportPropertyAccess.h"
#include "Framework/Support/Properties/akSupportUnTxdProperty.h"

namespace {

using akEVTest::kBegan;
using akEVTest::kEnded;
using akEVTest::kMoved;
using akEVTest::touches;
using akSupport::BoundedDouble;
using namespace hudtest;

/// A slider on a property of range 0 to 10 at 5, its 200 by 10 bar at HUD
/// (20, 30) to (220, 40): screen x 20 to 219, rows 20 to 29.
class SliderTest : public WidgetTest {
public:
    void onModified(vx::Reference<const akSupport::Property>, akSupport::PropertyModType kind)
    {
        kinds.push_back(kind);
    }

protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        akSupport::set(property, BoundedDouble(5, 0, 10), akSupport::ModComplete);
        property->sigModified.addCallback(
            new vxRTB::Function2ArgsMember<vx::Reference<const akSupport::Property>, akSupport::PropertyModType,
                                           SliderTest>(this, &SliderTest::onModified),
            listener);
        slider = new akHUD::Slider(property);
        place(slider, 20, 30);
    }
    void TearDown() override
    {
        slider = nullptr;
        WidgetTest::TearDown();
    }
    double value() { return akSupport::get<BoundedDouble>(property).value(); }

    vx::Reference<akSupport::Property> property = akSupport::UnTxdProperty::create("ak.render.exposure");
    vxRTB::SignalClient listener;
    std::vector<int> kinds;
    vx::Reference<akHUD::Slider> slider;
};

TEST_F(SliderTest, TheGripSitsAtTheValuesPlaceAlongTheBar)
{
    EXPECT_EQ(slider->width(), 200);
    EXPECT_EQ(slider->gripPosition(), 100);
    grtest::Framebuffer target(300, 60);
    frame();
    // The 12 by 16 grip spans bar x 94 to 106 and reaches 4 pixels above
    // the bar's top (screen rows 30 to 33).
    const std::vector<int> grey{128, 128, 128, 255}, white{255, 255, 255, 255};
    EXPECT_TRUE(grtest::near(target.pixel(20 + 100, 32), white, 2));
    EXPECT_TRUE(grtest::near(target.pixel(20 + 93, 32), kBlack, 2));
    EXPECT_TRUE(grtest::near(target.pixel(20 + 93, 25), grey, 2));
    EXPECT_TRUE(grtest::near(target.pixel(20 + 100, 25), white, 2));

    // Changed elsewhere: the grip follows, and the slider is drawn again.
    slider->clearModificationFlags();
    akSupport::set(property, BoundedDouble(7.5, 0, 10), akSupport::ModComplete);
    EXPECT_EQ(slider->gripPosition(), 150);
    EXPECT_TRUE(slider->getModificationFlag(akHUD::Item::SelfModified));
}

TEST_F(SliderTest, ATapSetsTheValueThereAsASingleChange)
{
    struct Case {
        int x;
        double value, grip;
    } const cases[] = {
        {20 + 50, 2.5, 50},
        {20 + 2, 0.1, 2},
        // Left of the bar, on the part of the grip that hangs over its end.
        {20 - 3, 0, 0},
        {20 + 199, 9.95, 199},
    };
    for (const Case& c : cases) {
        kinds.clear();
        tap(c.x, 25);
        EXPECT_DOUBLE_EQ(value(), c.value) << c.x;
        EXPECT_DOUBLE_EQ(slider->gripPosition(), c.grip) << c.x;
        // Press and release each make a complete change.
        EXPECT_EQ(kinds, (std::vector<int>{0, 1, 2, 0, 1, 2})) << c.x;
    }
}

TEST_F(SliderTest, ADragSetsTheValueContinuouslyAsOneChange)
{
    dispatch(touches({{1, 120, 25, kBegan}}));
    dispatch(touches({{1, 170, 25, kMoved}}));
    EXPECT_DOUBLE_EQ(value(), 7.5);
    dispatch(touches({{1, 270, 25, kMoved}}));
    dispatch(touches({{1, 270, 25, kEnded}}));
    EXPECT_DOUBLE_EQ(value(), 10);
    EXPECT_EQ(kinds, (std::vector<int>{0, 1, 1, 2}));
    EXPECT_EQ(slider->gripPosition(), 200);
}

TEST_F(SliderTest, ADragOutOfTheHUDStillReadsItsPlaceAlongTheBar)
{
    dispatch(touches({{1, 120, 25, kBegan}}));
    dispatch(touches({{1, 120, 70, kMoved}}));
    dispatch(touches({{1, 120, 70, kEnded}}));
    EXPECT_DOUBLE_EQ(value(), 5);
}

// The shipped bar and grip, read from the resources the build copies beside
// the test executable and decoded by the platform's image reader.
using ShippedSliderTest = DrawAlgTest;

TEST_F(ShippedSliderTest, TheShippedBarGivesTheSliderItsWidth)
{
    akImageIO io;
    akRES::Loader shipped(&io);
    cache->services.add(&shipped);
    ASSERT_TRUE(shipped.parseLuaFile(shipped.getHUDResourcePath().file(vxString::IString("HUD.lua", vxString::UTF8))));
    const vx::Reference<akSupport::Property> property = akSupport::UnTxdProperty::create("ak.render.exposure");
    akSupport::set(property, BoundedDouble(5, 0, 10), akSupport::ModComplete);
    const vx::Reference<akHUD::Slider> slider = new akHUD::Slider(property);
    EXPECT_GT(slider->width(), 0);
    EXPECT_GT(slider->height(), 0);
    EXPECT_DOUBLE_EQ(slider->gripPosition(), slider->width() / 2);
}

}  // namespace
