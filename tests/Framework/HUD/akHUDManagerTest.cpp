// The HUD manager's root view and its bookkeeping of hovered items.
#include "Framework/HUD/akHUDManager.h"

#include <gtest/gtest.h>

#include "Framework/HUD/akHUDTestSupport.h"

namespace {

using akHUD::HitItem;
using akHUD::View2d;
using hudtest::HUDTest;
using hudtest::LoggingView;

// Drives a manager through the fixture's 1024 by 768 viewport and reads back what it did to its
// views. The first view added brings the root into being, and later changes to the viewport or the
// orientation reach the added views through that root. The hover tests hand over an old and a new
// list of items, then check the handlers' log and the list the manager keeps.
TEST_F(HUDTest, TheFirstViewMakesARootSpanningTheViewport)
{
    EXPECT_EQ(manager.root(), nullptr);
    vx::Reference<View2d> a = new View2d, b = new View2d;
    manager.addView(a);
    manager.addView(b);
    View2d* root = manager.root();
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->mName.asChar(), "root");
    ASSERT_EQ(root->subViews().size(), 2);
    EXPECT_EQ(root->subViews()[0], a);
    EXPECT_EQ(root->subViews()[1], b);
    EXPECT_EQ(root->range(), vxLinear::Range2d(0, 0, 1024, 768));

    viewport.setSize(768, 1024);
    manager.updateViewport();
    EXPECT_EQ(root->range(), vxLinear::Range2d(0, 0, 768, 1024));
}

TEST_F(HUDTest, AButtonFromTheTopRightCornerFollowsTheViewport)
{
    vx::Reference<hudtest::SizedView> button = new hudtest::SizedView(40, 20);
    button->setRight({1, -3, true});
    button->setTop({0, 3, true});
    manager.addView(button);
    // The right edge is 1 * 1024 - 3 = 1021, less the intrinsic width of 40 gives 981. With the
    // viewport 768 wide it becomes 725.
    EXPECT_EQ(button->frame().m[2][0], 1024 - 3 - 40);
    EXPECT_EQ(button->frame().m[2][1], 3);

    viewport.setSize(768, 1024);
    manager.updateViewport();
    // Layout is lazy and runs from the top down, as the draw pass asks.
    manager.root()->computeLayout();
    EXPECT_EQ(button->frame().m[2][0], 768 - 3 - 40);
}

TEST_F(HUDTest, TheOrientationRedrawsTheRoot)
{
    // No view has been added yet, so this call has to work without a root.
    manager.setOrientation(1);
    EXPECT_EQ(manager.orientation(), 1);
    vx::Reference<View2d> view = new View2d;
    manager.addView(view);
    // Flags are cleared after adding, so that the checks below can't pass on marks left from the
    // set-up.
    manager.root()->clearModificationFlags();
    view->clearModificationFlags();
    manager.setOrientation(0);
    EXPECT_TRUE(manager.root()->getModificationFlag(View2d::SelfModified));
    EXPECT_TRUE(view->getModificationFlag(View2d::AncestorModified));
}

TEST_F(HUDTest, HoverStateTellsTheItemsThatLeftThenThoseThatEntered)
{
    std::string log;
    vx::Reference<LoggingView> a = new LoggingView(log, "a"), b = new LoggingView(log, "b");
    // Only the label of a differs between the lists. An item is a view together with its label, so
    // a both leaves and enters, while b gets no call.
    vx::vector<HitItem> before{HitItem(a.get(), 1), HitItem(b.get(), 0)};
    vx::vector<HitItem> after{HitItem(a.get(), 2), HitItem(b.get(), 0)};
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());

    EXPECT_TRUE(manager.updateHoverState({}, before));
    // Drops the entries of the first call, which only established the old state.
    log.clear();
    EXPECT_TRUE(manager.updateHoverState(before, after));
    EXPECT_EQ(log, "a:hoverOut:1 a:hoverOver:2 ");
    EXPECT_TRUE(a->isHovered());
    EXPECT_EQ(manager.hoverItems().size(), 2);

    log.clear();
    EXPECT_FALSE(manager.updateHoverState(after, after));
    EXPECT_EQ(log, "");
}

TEST_F(HUDTest, RemovedViewsAndDestroyedItemsLeaveTheHoverList)
{
    std::string log;
    vx::Reference<LoggingView> a = new LoggingView(log, "a"), b = new LoggingView(log, "b"),
                               c = new LoggingView(log, "c");
    manager.addView(a);
    manager.addView(b);
    // a is hovered under two labels and both must go with it. c was never added to the manager, so
    // only its destruction can take it off the list.
    vx::vector<HitItem> hovered{HitItem(a.get(), 0), HitItem(a.get(), 1), HitItem(b.get(), 0), HitItem(c.get(), 0)};
    std::sort(hovered.begin(), hovered.end());
    manager.updateHoverState({}, hovered);

    a->remove();
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(manager.root()->subViews().size(), 1);
    c = nullptr;
    ASSERT_EQ(manager.hoverItems().size(), 1);
    EXPECT_EQ(manager.hoverItems()[0], HitItem(b.get(), 0));
}

}  // namespace
