// Items: their flags, the marking for redraw and the event wrappers.
#include "Framework/HUD/akHUDItem.h"

#include <gtest/gtest.h>

#include "Framework/HUD/akHUDTestSupport.h"

namespace {

using akEV::EventType;
using akEV::InteractionType;
using akHUD::Item;
using akHUD::View2d;
using hudtest::HUDTest;
using hudtest::LoggingView;
using hudtest::mouse;

/// The flags of an item as a string of the set bit numbers, "0 1".
std::string flags(const Item& item)
{
    // As the tests below show, bit 0 marks the item itself, 1 a change below it, 2 a redraw above
    // it, 3 its own change of visibility and 4 such a change below it.
    std::string text;
    for (int flag = 0; flag < 5; ++flag) {
        if (item.getModificationFlag(flag))
            text += (text.empty() ? "" : " ") + std::to_string(flag);
    }
    return text;
}

/// root > a > (a1, a2), root > b; every flag cleared.
class ItemTreeTest : public HUDTest {
protected:
    ItemTreeTest()
    {
        root->addSubView(a);
        root->addSubView(b);
        a->addSubView(a1);
        a->addSubView(a2);
        // New items start with bit 0 set, so without this a test could not tell its own marks from
        // those left by building the tree.
        for (View2d* view : {root.get(), a.get(), b.get(), a1.get(), a2.get()})
            view->clearModificationFlags();
    }
    vx::Reference<View2d> root = new View2d, a = new View2d, b = new View2d, a1 = new View2d, a2 = new View2d;
};

TEST_F(HUDTest, ANewItemIsSelfModified)
{
    vx::Reference<View2d> view = new View2d;
    EXPECT_EQ(flags(*view), "0");
    EXPECT_TRUE(manager.isModified());
    // Shifting a 32-bit word by 32 or more is undefined in C++, so numbers past the last bit must
    // be answered with false.
    EXPECT_FALSE(view->getModificationFlag(32));
    EXPECT_FALSE(view->getModificationFlag(40));
}

TEST_F(ItemTreeTest, RedrawOfALeafMarksItAndItsAncestorsOnly)
{
    a1->redraw();
    EXPECT_EQ(flags(*a1), "0");
    EXPECT_EQ(flags(*a), "1");
    EXPECT_EQ(flags(*root), "1");
    EXPECT_EQ(flags(*a2), "");
    EXPECT_EQ(flags(*b), "");
}

TEST_F(ItemTreeTest, RedrawMarksTheVisibleDescendantsOnly)
{
    vx::Reference<View2d> below = new View2d;
    a2->addSubView(below);
    a2->setVisible(false);
    // Building and hiding this branch sets flags of its own, which must be gone before the redraw
    // under test.
    for (View2d* view : {root.get(), a.get(), a1.get(), a2.get(), below.get()})
        view->clearModificationFlags();

    a->redraw();
    EXPECT_EQ(flags(*a), "0");
    EXPECT_EQ(flags(*a1), "2");
    EXPECT_EQ(flags(*a2), "");
    // This view is visible itself, but the marking stops at its hidden parent and does not reach
    // it.
    EXPECT_EQ(flags(*below), "");
    EXPECT_EQ(flags(*root), "1");
}

TEST_F(ItemTreeTest, HidingMarksTheItemAndItsAncestors)
{
    a1->setVisible(false);
    EXPECT_FALSE(a1->isVisible());
    // Hiding marks the item for redraw as well as for its visibility, and the ancestors receive
    // the matching pair 1 and 4.
    EXPECT_EQ(flags(*a1), "0 3");
    EXPECT_EQ(flags(*a), "1 4");
    EXPECT_EQ(flags(*root), "1 4");
    EXPECT_EQ(flags(*b), "");

    for (View2d* view : {root.get(), a.get(), a1.get()})
        view->clearModificationFlags();
    // Both calls set the value that the item already has, so no flag may appear.
    a1->setVisible(false);
    a->setEnabled(true);
    EXPECT_EQ(flags(*a1), "");
    EXPECT_EQ(flags(*a), "");
}

TEST_F(ItemTreeTest, DisablingRedraws)
{
    a->setEnabled(false);
    EXPECT_FALSE(a->isEnabled());
    // The same marks as redraw() leaves; bits 3 and 4 are kept for visibility.
    EXPECT_EQ(flags(*a), "0");
    EXPECT_EQ(flags(*a1), "2");
}

TEST_F(HUDTest, SetHoveredCallsItsHandlerEvenWithoutAChange)
{
    std::string log;
    vx::Reference<LoggingView> view = new LoggingView(log, "v");
    view->setHovered(true, 2);
    view->setHovered(true, 2);
    view->setHovered(false, 1);
    // An entry is name, handler and label. The second call changes nothing but is still logged.
    EXPECT_EQ(log, "v:hoverOver:2 v:hoverOver:2 v:hoverOut:1 ");
    EXPECT_FALSE(view->isHovered());
    // The label is that of the last call, even when that call ended the hovering.
    EXPECT_EQ(view->hoverLabel(), 1);
}

TEST_F(HUDTest, MouseEventsReachTheHandlerOfTheirInteraction)
{
    struct Case {
        InteractionType type;
        EventType event;
        const char* handler;  // null: none is called
    };
    // Only drags have a handler for moves. Interactions other than mouse drags and clicks reach no
    // handler here, even with a button press.
    const Case cases[] = {
        {InteractionType::DragMouse, EventType::MouseButtonPress, "dragBegin"},
        {InteractionType::DragMouse, EventType::MouseMove, "drag"},
        {InteractionType::DragMouse, EventType::MouseButtonRelease, "dragEnd"},
        {InteractionType::ClicKMouse, EventType::MouseButtonPress, "clickPress"},
        {InteractionType::ClicKMouse, EventType::MouseButtonRelease, "clickRelease"},
        {InteractionType::ClicKMouse, EventType::MouseMove, nullptr},
        {InteractionType::PressMouse, EventType::MouseButtonPress, nullptr},
        {InteractionType::TapTouch, EventType::MouseButtonPress, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handler ? c.handler : "none");
        std::string log;
        vx::Reference<LoggingView> passing = new LoggingView(log, "p");
        vx::Reference<LoggingView> consuming = new LoggingView(log, "c", true);
        // With a handler the result is the handler's own answer, false for this view. Without one
        // the event counts as consumed and returns true.
        EXPECT_EQ(passing->mouseEvent(c.type, mouse(c.event), 4), !c.handler);
        EXPECT_TRUE(consuming->mouseEvent(c.type, mouse(c.event), 4));
        EXPECT_EQ(log, c.handler ? "p:" + std::string(c.handler) + ":4 c:" + c.handler + ":4 " : "");
    }
}

TEST_F(HUDTest, BaseHandlersPassEveryEventOn)
{
    vx::Reference<View2d> view = new View2d;
    // Returning false is what lets an event go on to another receiver, so a view has to override a
    // handler to keep it.
    EXPECT_FALSE(view->mouseEvent(InteractionType::ClicKMouse, mouse(EventType::MouseButtonPress), 0));
    EXPECT_FALSE(view->keyEvent(akEV::KeyEvent(EventType::KeyPress, akEV::KeyCode::KeyA, false, 0)));
    EXPECT_FALSE(view->keyEvent(akEV::KeyEvent(EventType::KeyRelease, akEV::KeyCode::KeyA, false, 0)));
    EXPECT_FALSE(view->wheelEvent(akEV::WheelEvent(0, 0, akEV::Point{1, 1}, 3)));
}

TEST(HitItem, OrdersByAddressThenLabel)
{
    // Only the addresses are compared; -1 as an unsigned address is the highest.
    Item* p = reinterpret_cast<Item*>(std::uintptr_t{16});
    // Compared as signed numbers this address would be -1 and sort below 16. Neither pointer is
    // ever dereferenced.
    Item* q = reinterpret_cast<Item*>(~std::uintptr_t{0});
    EXPECT_TRUE(akHUD::HitItem(p, 2) < akHUD::HitItem(p, 3));
    EXPECT_FALSE(akHUD::HitItem(p, 3) < akHUD::HitItem(p, 2));
    // The address decides first: 16 is the lower one, although label 3 is greater than -1.
    EXPECT_TRUE(akHUD::HitItem(p, 3) < akHUD::HitItem(q, -1));
    EXPECT_FALSE(akHUD::HitItem());
    EXPECT_EQ(akHUD::HitItem().label(), -1);
    // Whether a hit counts as true depends on its item, not on its label, so label 0 is a full
    // hit.
    EXPECT_TRUE(akHUD::HitItem(p, 0));
}

}  // namespace
