// Image buttons: their look by state, their size, and their click signal.
#include "Framework/HUD/common/akHUDButton.h"

#include <gtest/gtest.h>

#include "Framework/HUD/common/akHUDWidgetTestSupport.h"

namespace {

using namespace hudtest;

// Places image buttons in a HUD, changes their state or sends them touches, and checks the size,
// the pixels and the click signal that result. The fixture itself is the listener: its handler
// records the address of each button that signals, so a test can tell both how often and by which
// button it was called.
class ButtonTest : public WidgetTest {
public:
    void onClick(vx::Reference<akHUD::Button> button) { clicks.push_back(button.get()); }

protected:
    std::vector<akHUD::Button*> clicks;
    vxRTB::SignalClient listener;
};

TEST_F(ButtonTest, TheButtonShowsTheImageOfItsStateAtItsSize)
{
    grtest::Framebuffer target(300, 60);
    vx::Reference<akHUD::Button> button = new akHUD::Button("HUD//Toggle");
    place(button, 10, 10);
    // HUD (10, 10) to (40, 30) is screen x 10 to 39, rows 30 to 49.
    struct Case {
        const char* what;
        // Changes add up from row to row. The hovered row has to enable the button again, and the
        // last row swaps the images of a button still hovered.
        std::function<void()> change;
        double width, height;
        std::vector<int> look;
    } const cases[] = {
        {"available", [] {}, 30, 20, kGreen},
        {"disabled", [&] { button->setEnabled(false); }, 24, 18, {128, 128, 128, 255}},
        {"hovered", [&] {
             button->setEnabled(true);
             button->setHovered(true, 0);
         }, 32, 22, {255, 255, 0, 255}},
        {"another image set", [&] { button->updateButtonImages("HUD//ToggleOff"); }, 40, 10, kRed},
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_EQ(button->computeWidth(), c.width) << c.what;
        EXPECT_EQ(button->computeHeight(), c.height) << c.what;
        frame();
        // The pixel lies near the corner where the button is anchored, so it is covered at each of
        // the sizes, even the 10 high one on rows 40 to 49.
        EXPECT_TRUE(grtest::near(target.pixel(12, 48), c.look, 2)) << c.what;
    }
    EXPECT_EQ(button->width(), 40) << "new images lay the button out again";
}

TEST_F(ButtonTest, AClickSignalsOnceAtTheReleaseAndADragNever)
{
    vx::Reference<akHUD::Button> button = new akHUD::Button("HUD//Toggle");
    button->sigClick.addCallback(
        new vxRTB::FunctionArgMember<vx::Reference<akHUD::Button>, ButtonTest>(this, &ButtonTest::onClick), listener);
    place(button, 10, 10);
    dispatch(akEVTest::touches({{1, 20, 40, akEVTest::kBegan}}));
    EXPECT_TRUE(clicks.empty());
    dispatch(akEVTest::touches({{1, 20, 40, akEVTest::kEnded}}));
    EXPECT_EQ(clicks, std::vector<akHUD::Button*>{button.get()});

    clicks.clear();
    dispatch(akEVTest::touches({{1, 20, 40, akEVTest::kBegan}}));
    // The touch moves from x 20 to 30 and stays on the button, which spans x 10 to 39. It is the
    // drag that rules out the click, not the place of the release.
    dispatch(akEVTest::touches({{1, 30, 40, akEVTest::kMoved}}));
    dispatch(akEVTest::touches({{1, 30, 40, akEVTest::kEnded}}));
    EXPECT_TRUE(clicks.empty());
}

TEST_F(ButtonTest, AnImageSetThatDoesNotResolveGivesNoSize)
{
    vx::Reference<akHUD::Button> button = new akHUD::Button("HUD//NoSuchSet");
    // An unknown name is no failure: the button exists, with a size of 0.
    EXPECT_EQ(button->computeWidth(), 0);
    EXPECT_EQ(button->computeHeight(), 0);
}

}  // namespace
