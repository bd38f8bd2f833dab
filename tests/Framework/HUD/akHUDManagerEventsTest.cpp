// The HUD manager as the document's newest event client: taps, clicks,
// drags, keys, wheel and hover reach HUD items before the scene's clients,
// driven through a real dispatcher in virtual time.
#include <gtest/gtest.h>

#include "Framework/Events/akEVTestSupport.h"
#include "Framework/Events/akEVVirtualTimers.h"
#include "Framework/HUD/akHUDDrawTestSupport.h"
#include "Framework/HUD/akHUDTestSupport.h"

namespace {

using akEV::EventType;
using akEV::InteractionType;
using akEVTest::kBegan;
using akEVTest::kEnded;
using akEVTest::kMoved;
using akEVTest::touches;
using akHUD::HitItem;
using namespace hudtest;

/// A logging view of a fixed size that draws itself filled (label 0), and
/// logs keys and wheel too.
class TargetView : public LoggingView {
public:
    TargetView(std::string& log, const char* name, double width, double height, bool consume = false)
        : LoggingView(log, name, consume), mLog(log), mWidth(width), mHeight(height)
    {
    }
    // With the size fixed here, a test has to set only the left and top edges to place the view.
    double computeWidth() const override { return mWidth; }
    double computeHeight() const override { return mHeight; }
    void onDraw(akGR::Draw& draw) const override
    {
        draw.setQuad(size());
        draw.emit();
    }
    bool onKeyPress(const akEV::KeyEvent&) override
    {
        mLog += std::string(mName.asChar()) + ":key ";
        return true;
    }
    // Releases are consumed without a log entry, so a key pressed and released shows up as one
    // ":key".
    bool onKeyRelease(const akEV::KeyEvent&) override { return true; }
    void onWheelEvent(const akEV::WheelEvent&) override { mLog += std::string(mName.asChar()) + ":wheel "; }

protected:
    std::string& mLog;

private:
    double mWidth, mHeight;
};

/// A panel that stays active after it is tapped, until its close part
/// (label 2, its right half) is clicked.
class ModalPanel : public TargetView {
public:
    // It consumes its clicks, so they do not go on to a parent.
    ModalPanel(std::string& log, double width, double height) : TargetView(log, "panel", width, height, true) {}
    void onDraw(akGR::Draw& draw) const override
    {
        // No label is set before this quad, so the left half reports 0. For a width of 40 the
        // halves meet at x 20.
        draw.setQuad(vxLinear::Range2d(0, 0, width() / 2, height()));
        draw.emit();
        draw.setLabel(2);
        draw.setQuad(vxLinear::Range2d(width() / 2, 0, width(), height()));
        draw.emit();
    }
    void onClickPress(const akEV::MouseEvent& event, int label) override
    {
        TargetView::onClickPress(event, label);
        // Set on every press, whichever part is hit; the release then decides whether it lasts.
        setStayActive(true);
    }
    void onClickRelease(const akEV::MouseEvent& event, int label) override
    {
        TargetView::onClickRelease(event, label);
        // A release on label 2 ends the stay and lets the manager drop the panel, while any other
        // label keeps it active.
        setStayActive(label != 2);
    }
};

/// The scene's clients (manipulators, camera) as one stand-in registered
/// before the HUD: it claims every interaction and takes every direct event.
class SceneStandIn : public akEV::Client {
public:
    SceneStandIn(akEV::Dispatcher& dispatcher, std::string& log) : Client(dispatcher, true), mLog(log) {}
    // Claiming everything makes each interaction that the HUD lets through visible as a "scene:"
    // entry.
    bool wantInteraction(InteractionType type, const akEV::Event&) override
    {
        mLog += std::string("scene:") + akEV::asString(type).asChar() + " ";
        return true;
    }
    void startInteraction(InteractionType, const akEV::Event&) override {}
    void event(InteractionType, const akEV::Event&) override {}
    void endInteraction(InteractionType, const akEV::Event&) override {}
    bool mouseMotion(const akEV::MouseEvent&) override { return log("scene:motion"); }
    bool keyState(const akEV::KeyEvent& event) override
    {
        // Key releases are taken silently here too, matching the views' log of one entry per key.
        return event.getType() == EventType::KeyPress ? log("scene:key") : true;
    }
    bool wheel(const akEV::WheelEvent&) override { return log("scene:wheel"); }

private:
    bool log(const char* what)
    {
        mLog += std::string(what) + " ";
        return true;
    }
    std::string& mLog;
};

/// A 200 by 100 HUD over the scene stand-in, with a button at HUD (10, 10),
/// 40 by 20: screen x 10 to 50, y 70 to 90.
class HUDEventsTest : public DrawAlgTest {
protected:
    void SetUp() override
    {
        DrawAlgTest::SetUp();
        // A failure or skip in the base SetUp() returns only from that function, so it is checked
        // again before the manager is used.
        if (HasFatalFailure() || IsSkipped())
            return;
        // Registered under the Timers interface so that code asking for that service gets virtual
        // time instead of the real clock.
        cache->services.add<akEV::Timers>(&timers);
        viewport.setSize(200, 100);
        // The manager was created for 16 by 12 and has to be told about the new size.
        manager->updateViewport();
        button = new TargetView(log, "button", 40, 20);
        place(button, 10, 10);
    }
    void TearDown() override
    {
        // Lets go of the view before the base class destroys the manager.
        button = nullptr;
        DrawAlgTest::TearDown();
    }
    void place(const vx::Reference<akHUD::View2d>& view, double left, double top)
    {
        view->setLeft({0, left, true});
        view->setTop({0, top, true});
        manager->addView(view);
    }
    void dispatch(const vx::Reference<akEV::Event>& event)
    {
        // Hit tests work on what was last drawn, so layout and draw data are brought up to date
        // before each event.
        manager->draw();
        dispatcher.dispatch(*event);
    }
    void tap(int x, int y)
    {
        // Began and ended at the same point with no move between them, which makes it a tap and
        // not a drag.
        dispatch(touches({{1, x, y, kBegan}}));
        dispatch(touches({{1, x, y, kEnded}}));
    }
    /// A key pressed and released.
    void key()
    {
        dispatch(new akEV::KeyEvent(EventType::KeyPress, akEV::KeyCode::KeyA, false, 0));
        dispatch(new akEV::KeyEvent(EventType::KeyRelease, akEV::KeyCode::KeyA, false, 0));
    }
    std::string take()
    {
        // Emptying the log on each read means an expected string covers only what happened since
        // the last take().
        std::string taken = log;
        log.clear();
        return taken;
    }

    akEV::VirtualTimers timers;
    std::string log;
    // Built with the fixture, before SetUp() creates the manager, which makes the manager the
    // newer client that is asked first. It follows the log because it keeps a reference to it.
    SceneStandIn scene{dispatcher, log};
    vx::Reference<TargetView> button;
};

TEST_F(HUDEventsTest, ATapOnAButtonReachesItAndNotTheScene)
{
    tap(20, 80);
    // Screen (20, 80) is HUD (20, 19), inside the button. Hovering is updated after the release,
    // so hoverOver comes last.
    EXPECT_EQ(take(), "button:clickPress:0 button:clickRelease:0 button:hoverOver:0 ");
    // A view that does not ask to stay active is let go as soon as the tap ends.
    EXPECT_FALSE(manager->activeItem());
    EXPECT_EQ(manager->descriptor(), nullptr);

    tap(150, 20);
    // The button logs no hoverOut: a tap that goes to the scene leaves the hover state alone.
    EXPECT_EQ(take(), "scene:TapTouch ");
}

TEST_F(HUDEventsTest, AClickNotConsumedGoesUpToTheParentWithoutALabel)
{
    vx::Reference<TargetView> panel = new TargetView(log, "parent", 60, 60, true);
    vx::Reference<TargetView> child = new TargetView(log, "child", 10, 10);
    place(panel, 100, 10);
    panel->addSubView(child);
    child->setLeft({0, 5, true});
    child->setTop({0, 5, true});
    // The child's HUD (106, 16) is screen (106, 83). The dispatcher moves
    // the pointer there before the press.
    dispatch(akEVTest::mouse(EventType::MouseButtonPress, 106, 83));
    dispatch(akEVTest::mouse(EventType::MouseButtonRelease, 106, 83));
    // The parent gets -1 because label 0 belongs to the child's drawing. The release takes the
    // same way up as the press, starting at the child again.
    EXPECT_EQ(take(), "child:hoverOver:0 child:clickPress:0 parent:clickPress:-1 child:clickRelease:0 "
                      "parent:clickRelease:-1 ");
}

TEST_F(HUDEventsTest, ADragKeepsItsTargetWhenTheFingerLeavesIt)
{
    dispatch(touches({{1, 20, 80, kBegan}}));
    dispatch(touches({{1, 80, 60, kMoved}}));
    dispatch(touches({{1, 150, 20, kMoved}}));
    dispatch(touches({{1, 150, 20, kEnded}}));
    // The first move is already at x 80, outside the button, so the target comes from where the
    // finger went down. Two moves give two drag calls.
    EXPECT_EQ(take(), "button:dragBegin:0 button:drag:0 button:drag:0 button:dragEnd:0 ");

    // A drag that starts on nothing is the scene's.
    dispatch(touches({{1, 150, 20, kBegan}}));
    dispatch(touches({{1, 100, 20, kMoved}}));
    dispatch(touches({{1, 100, 20, kEnded}}));
    EXPECT_EQ(take(), "scene:DragTouch ");
}

TEST_F(HUDEventsTest, HandingTheActiveItemOnMidDragEndsTheOldOnesDragAndBeginsTheNewOnes)
{
    vx::Reference<TargetView> other = new TargetView(log, "other", 20, 20);
    place(other, 100, 10);
    dispatch(touches({{1, 20, 80, kBegan}}));
    dispatch(touches({{1, 80, 60, kMoved}}));
    // The other view never draws label 3; its calls carry the label given here, not one found by a
    // hit test.
    manager->setActiveItem(HitItem(other.get(), 3));
    dispatch(touches({{1, 90, 60, kMoved}}));
    dispatch(touches({{1, 90, 60, kEnded}}));
    // The old drag is ended before the new one begins, and the later move goes to the new item
    // although (90, 60) lies on neither view.
    EXPECT_EQ(take(), "button:dragBegin:0 button:drag:0 button:dragEnd:0 other:dragBegin:3 other:drag:3 "
                      "other:dragEnd:3 ");
    EXPECT_FALSE(manager->activeItem());
}

TEST_F(HUDEventsTest, OnlyClicksAndOneFingerTapsAndDragsAreClaimed)
{
    // The manager is called directly below, without dispatch(), so the drawing that hit tests
    // depend on is done here.
    manager->draw();
    // The cases store plain references to the events, so these variables must outlive the table.
    vx::Reference<akEV::Event> one = touches({{1, 20, 80, kBegan}});
    vx::Reference<akEV::Event> two = touches({{1, 20, 80, kBegan}, {2, 30, 80, kBegan}});
    vx::Reference<akEV::Event> press = akEVTest::mouse(EventType::MouseButtonPress, 20, 80);
    struct Case {
        InteractionType type;
        const akEV::Event& event;
        bool claimed;
    } const cases[] = {
        {InteractionType::ClicKMouse, *press, true},
        {InteractionType::DragMouse, *press, true},
        {InteractionType::PressMouse, *press, false},
        {InteractionType::TapTouch, *one, true},
        {InteractionType::DragTouch, *one, true},
        {InteractionType::DblDragTouch, *one, true},
        {InteractionType::DblDragTouch, *two, false},
        {InteractionType::TapTouch, *two, false},
        {InteractionType::DblTapTouch, *two, false},
        {InteractionType::PressTouchInteraction, *one, false},
        {InteractionType::TapPen, *one, false},
    };
    // All points lie on the button, so a refusal comes from the interaction type or the number of
    // fingers and not from a missed hit.
    for (const Case& c : cases)
        EXPECT_EQ(manager->wantInteraction(c.type, c.event), c.claimed) << akEV::asString(c.type).asChar();

    // A claimed two-finger drag makes no item calls.
    manager->startInteraction(InteractionType::DblDragTouch, *one);
    manager->endInteraction(InteractionType::DblDragTouch, *touches({{1, 20, 80, kEnded}}));
    // The finger is on the button, yet neither the start nor the end of this interaction reaches
    // it.
    EXPECT_EQ(take(), "");
}

TEST_F(HUDEventsTest, AModalItemTakesEveryEventUntilItCloses)
{
    vx::Reference<ModalPanel> panel = new ModalPanel(log, 40, 20);
    // HUD (100, 10) to (140, 30): screen x 100 to 140, y 70 to 90, the close
    // part from x 120.
    place(panel, 100, 10);
    tap(105, 80);
    EXPECT_EQ(take(), "panel:clickPress:0 panel:clickRelease:0 panel:hoverOver:0 ");
    // The release was on label 0, so the panel stays active after the tap has ended.
    EXPECT_EQ(manager->activeItem(), HitItem(panel.get(), 0));

    // Taps on nothing and on the button reach no item (only the hover state
    // follows the releases); keys and motion stay with the HUD.
    tap(150, 20);
    tap(20, 80);
    key();
    dispatch(akEVTest::mouse(EventType::MouseMotion, 150, 20));
    // In order: the tap on nothing leaves the panel, the tap on the button enters it, the key goes
    // to the panel, and the motion leaves the button. No "scene:" entry appears although two of
    // the points are empty.
    EXPECT_EQ(take(), "panel:hoverOut:0 button:hoverOver:0 panel:key button:hoverOut:0 ");
    EXPECT_EQ(manager->activeItem(), HitItem(panel.get(), 0));

    tap(130, 80);  // close
    // X 130 is past the middle at 120, so both calls carry label 2: the press asks to stay active
    // and the release takes that back.
    EXPECT_EQ(take(), "panel:clickPress:2 panel:clickRelease:2 panel:hoverOver:2 ");
    EXPECT_FALSE(manager->activeItem());

    // The panel is still in the HUD, but since it is no longer active, taps beside it and keys
    // reach the scene again.
    tap(150, 20);
    key();
    EXPECT_EQ(take(), "scene:TapTouch scene:key ");
}

TEST_F(HUDEventsTest, HoverFollowsTheMouseAndTheWheelGoesToTheItemUnderIt)
{
    dispatch(akEVTest::mouse(EventType::MouseMotion, 20, 80));
    dispatch(akEVTest::mouse(EventType::MouseMotion, 25, 80));
    dispatch(akEVTest::mouse(EventType::MouseMotion, 150, 20));
    dispatch(akEVTest::mouse(EventType::MouseMotion, 155, 20));
    // The second motion on the button adds nothing. The one that leaves it is kept by the HUD for
    // the hoverOut, so only the fourth reaches the scene.
    EXPECT_EQ(take(), "button:hoverOver:0 button:hoverOut:0 scene:motion ");

    dispatch(new akEV::WheelEvent(0, 0, {20, 80}, 1));
    dispatch(new akEV::WheelEvent(0, 0, {150, 20}, 1));
    EXPECT_EQ(take(), "button:wheel scene:wheel ");
    // A wheel event goes to the item under the pointer without making it active.
    EXPECT_FALSE(manager->activeItem());
}

TEST_F(HUDEventsTest, RemovingTheActiveViewClearsIt)
{
    vx::Reference<ModalPanel> panel = new ModalPanel(log, 40, 20);
    place(panel, 100, 10);
    tap(105, 80);
    ASSERT_TRUE(manager->activeItem());
    panel->remove();
    // Checked before any further draw or event: remove() itself clears both the active item and
    // the hover list.
    EXPECT_FALSE(manager->activeItem());
    EXPECT_TRUE(manager->hoverItems().empty());

    // Removed and gone in the middle of a drag: the rest reaches nobody.
    take();
    dispatch(touches({{1, 20, 80, kBegan}}));
    dispatch(touches({{1, 80, 60, kMoved}}));
    button->remove();
    // Drops the fixture's own reference as well, so the rest of the drag must work without the
    // view still existing.
    button = nullptr;
    dispatch(touches({{1, 90, 60, kMoved}}));
    dispatch(touches({{1, 90, 60, kEnded}}));
    // The removed view gets no dragEnd, and the scene does not take over the rest of a drag that
    // the HUD has claimed.
    EXPECT_EQ(take(), "button:dragBegin:0 button:drag:0 ");
}

}  // namespace
