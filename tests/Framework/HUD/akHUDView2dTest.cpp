// Views: sub-views, layout by coordinates and the mapping of screen points.
#include "Framework/HUD/akHUDView2d.h"

#include <gtest/gtest.h>

#include "Framework/HUD/akHUDTestSupport.h"

namespace {

using akHUD::Coord;
using akHUD::View2d;
using hudtest::HUDTest;
using hudtest::SizedView;

// Checks how views turn their coordinates into a frame and how changes travel between parent and
// sub-view. A coordinate gives a fraction of the parent's extent, an offset and whether it is set:
// {1, -10, true} in a parent 100 wide lies at 90. Layout is brought up to date when a width,
// height or frame is read, so the tests set coordinates, attach the view and then read. The last
// tests map screen points, whose y runs upwards, into views, whose y runs downwards.
constexpr Coord kUnset{};

/// A parent of the given width and height at the top left of nothing.
vx::Reference<View2d> parentOf(double width, double height)
{
    vx::Reference<View2d> parent = new View2d;
    // This view has no parent of its own, so the fractions would count for nothing and the offsets
    // alone give the size.
    parent->setLeft({0, 0, true});
    parent->setRight({0, width, true});
    parent->setTop({0, 0, true});
    parent->setBottom({0, height, true});
    return parent;
}

TEST_F(HUDTest, AxisLayoutFollowsTheSetCoordinates)
{
    struct Case {
        const char* name;
        Coord left, right;
        bool center;
        double intrinsic;  // negative: none
        double width, x;
    };
    // With edges at 10 and 90 the width is 80. From the right edge, x is 100 - 3 - 20 = 77;
    // centred, it is (100 - 30) / 2 = 35. In the last row the left edge is at 100 and the right at
    // 0, hence -100.
    const Case cases[] = {
        {"from both edges", {0, 10, true}, {1, -10, true}, false, -1, 80, 10},
        {"centred, width from the edges", {0, 10, true}, {1, -10, true}, true, -1, 80, 10},
        {"from the right edge", kUnset, {1, -3, true}, false, 20, 20, 77},
        {"from the left edge", {0.5, 0, true}, kUnset, false, 20, 20, 50},
        {"centred, intrinsic", kUnset, kUnset, true, 30, 30, 35},
        {"intrinsic beats the edges", {0, 10, true}, {1, -10, true}, false, 20, 20, 10},
        {"negative widths are kept", {1, 0, true}, {0, 0, true}, false, -1, -100, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vx::Reference<View2d> parent = parentOf(100, 50);
        vx::Reference<SizedView> view = new SizedView(c.intrinsic, -1);
        view->setLeft(c.left);
        view->setRight(c.right);
        view->setCenterX(c.center);
        parent->addSubView(view);
        EXPECT_EQ(view->width(), c.width);
        EXPECT_EQ(view->frame().m[2][0], c.x);
    }
}

TEST_F(HUDTest, VerticalLayoutUsesTopBottomAndTheParentHeight)
{
    vx::Reference<View2d> parent = parentOf(100, 50);
    vx::Reference<SizedView> view = new SizedView(-1, 10);
    view->setBottom({1, -5, true});
    parent->addSubView(view);
    EXPECT_EQ(view->height(), 10);
    // The bottom edge lies at 50 - 5 = 45, and the height of 10 puts the top at 35.
    EXPECT_EQ(view->frame().m[2][1], 35);
    // Nothing gives a horizontal size here, so the range carries the -1 that stands for no width.
    EXPECT_EQ(view->range(), vxLinear::Range2d(0, 0, -1, 10));
}

TEST_F(HUDTest, WithoutCoordinatesAViewKeepsItsLastPosition)
{
    vx::Reference<View2d> parent = parentOf(100, 50);
    vx::Reference<View2d> view = new View2d;
    parent->addSubView(view);
    EXPECT_EQ(view->width(), -1);
    EXPECT_EQ(view->frame().m[2][0], 0);

    view->setLeft({0, 7, true});
    EXPECT_EQ(view->frame().m[2][0], 7);
    // Unsetting the edge takes away the source of the position but not the position: x stays 7 and
    // doesn't return to 0.
    view->setLeft(kUnset);
    EXPECT_EQ(view->width(), -1);
    EXPECT_EQ(view->frame().m[2][0], 7);
}

TEST_F(HUDTest, AViewWithoutParentHasParentExtentZero)
{
    vx::Reference<View2d> view = new View2d;
    view->setLeft({0.5, 4, true});
    view->setRight({1, 10, true});
    // The fractions are taken of 0, leaving the offsets: 10 - 4 = 6.
    EXPECT_EQ(view->width(), 6);
    EXPECT_EQ(view->frame().m[2][0], 4);
}

TEST_F(HUDTest, MovingTheParentLaysOutItsSubViewsAgain)
{
    vx::Reference<View2d> parent = parentOf(100, 50);
    vx::Reference<View2d> view = new View2d;
    view->setLeft({0, 10, true});
    view->setRight({1, -10, true});
    parent->addSubView(view);
    EXPECT_EQ(view->width(), 80);

    parent->setRight({0, 200, true});
    EXPECT_EQ(parent->width(), 200);
    // The sub-view wasn't touched; its right edge moved to 200 - 10 = 190, less the left edge at
    // 10.
    EXPECT_EQ(view->width(), 180);
}

TEST_F(HUDTest, SettingTheSameCoordinateRebuildsNothing)
{
    vx::Reference<View2d> parent = parentOf(100, 50);
    vx::Reference<View2d> view = new View2d;
    view->setLeft({0, 10, true});
    parent->addSubView(view);
    view->setCenterX(true);
    // Reading the width settles the pending layout before the flags are cleared, so flags seen
    // below come from the setters alone.
    view->width();
    parent->clearModificationFlags();
    view->clearModificationFlags();

    view->setLeft({0, 10, true});
    view->setCenterX(true);
    view->setCenterY(false);
    EXPECT_FALSE(view->getModificationFlag(View2d::SelfModified));
    EXPECT_FALSE(parent->getModificationFlag(View2d::DescendantModified));

    // Only the set mark differs from the stored coordinate, and that is enough to count as a
    // change.
    view->setLeft({0, 10, false});
    EXPECT_TRUE(view->getModificationFlag(View2d::SelfModified));
}

/// A view as wide as its widest sub-view.
class FitView : public View2d {
public:
    // Reading a sub-view's width from here is what makes it report parentUsesWidth(), so that its
    // later changes reach this view. Without sub-views the width is 0, not the negative value for
    // none.
    double computeWidth() const override
    {
        double width = 0;
        for (const auto& sub : subViews())
            width = std::max(width, sub->width());
        return width;
    }
};

TEST_F(HUDTest, AParentThatReadsASubViewsWidthFollowsIt)
{
    vx::Reference<View2d> top = parentOf(100, 50);
    vx::Reference<FitView> fit = new FitView;
    vx::Reference<SizedView> child = new SizedView(20, 5);
    top->addSubView(fit);
    fit->addSubView(child);
    fit->setRight({1, 0, true});
    EXPECT_EQ(fit->width(), 20);
    // The right edge is at 100 and the width 20, so x is 80. Once the child grows to 30, x moves
    // to 70.
    EXPECT_EQ(fit->frame().m[2][0], 80);
    EXPECT_TRUE(child->parentUsesWidth());
    EXPECT_FALSE(child->parentUsesHeight());

    child->setWidth(30);
    EXPECT_EQ(fit->width(), 30);
    EXPECT_EQ(fit->frame().m[2][0], 70);
}

TEST_F(HUDTest, SubViewsComeAndGoWithTheirSignals)
{
    std::string log;
    vx::Reference<View2d> a = new View2d, b = new View2d, view = new View2d;
    vxRTB::SignalClient client;
    // Appends its fixed text and ignores the view it is called with, so the log shows the order of
    // the signals across all three views.
    struct Note : vxRTB::FunctionArg<View2d*> {
        Note(std::string& log, const char* what) : log(log), what(what) {}
        void call(View2d*) override { log += what; }
        std::string& log;
        const char* what;
    };
    auto note = [&log](const char* what) { return new Note(log, what); };
    view->sigAdded.addCallback(note("added "), client);
    view->sigRemoved.addCallback(note("removed "), client);
    a->sigSubViewAdded.addCallback(note("a+ "), client);
    a->sigSubViewRemoved.addCallback(note("a- "), client);
    b->sigSubViewAdded.addCallback(note("b+ "), client);

    a->addSubView(view);
    // Adding to a second parent first takes the view out of the old one. Both removal signals come
    // before the new addition, and the view's own signal comes before the parent's.
    b->addSubView(view);
    EXPECT_EQ(log, "added a+ removed a- added b+ ");
    EXPECT_EQ(view->parent(), b.get());
    EXPECT_TRUE(a->subViews().empty());
    ASSERT_EQ(b->subViews().size(), 1);

    view->remove();
    EXPECT_EQ(view->parent(), nullptr);
    EXPECT_TRUE(b->subViews().empty());
}

TEST_F(HUDTest, ScreenPointsMapIntoTheViewWithTheOriginFlipped)
{
    vx::Reference<View2d> root = parentOf(1024, 768);
    vx::Reference<View2d> sub = new View2d;
    sub->setLeft({0, 100, true});
    sub->setTop({0, 200, true});
    root->addSubView(sub);

    struct Case {
        const View2d* view;
        vxLinear::Point2 screen, local;
        bool inside;
    };
    // Local y is 768 minus screen y, less the sub-view's top: 768 - 558 - 200 = 10. Points on the
    // root's border count as inside. The local point is filled in even when the result is false.
    const Case cases[] = {
        {root.get(), {10, 758}, {10, 10}, true},
        {root.get(), {0, 768}, {0, 0}, true},
        {root.get(), {1024, 0}, {1024, 768}, true},
        {root.get(), {-0.5, 10}, {-0.5, 758}, false},
        {root.get(), {10, 768.5}, {10, -0.5}, false},
        {sub.get(), {110, 558}, {10, 10}, true},
        // A sub-view that does not clip sees points outside its own rectangle.
        {sub.get(), {90, 578}, {-10, -10}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.mX << ", " << c.screen.mY);
        vxLinear::Point2 local;
        EXPECT_EQ(akHUD::mapScreenToView(c.view, c.screen, local), c.inside);
        EXPECT_EQ(local.mX, c.local.mX);
        EXPECT_EQ(local.mY, c.local.mY);
    }
}

TEST_F(HUDTest, AClippingSubViewRejectsPointsOutsideIt)
{
    vx::Reference<View2d> root = parentOf(1024, 768);
    vx::Reference<SizedView> sub = new SizedView(50, 40);
    sub->setLeft({0, 100, true});
    sub->setTop({0, 200, true});
    sub->setClipping(true);
    root->addSubView(sub);
    vxLinear::Point2 local;
    // This is exactly the far corner: x is 150 - 100 = 50 and y is 768 - 528 - 200 = 40, and the
    // border belongs to the view. The next two points lie one pixel beyond it, at x 51 and at y
    // 41.
    EXPECT_TRUE(akHUD::mapScreenToView(sub.get(), {150, 528}, local));
    EXPECT_FALSE(akHUD::mapScreenToView(sub.get(), {151, 528}, local));
    EXPECT_FALSE(akHUD::mapScreenToView(sub.get(), {120, 527}, local));
}

}  // namespace
