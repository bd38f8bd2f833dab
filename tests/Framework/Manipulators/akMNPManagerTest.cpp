// The manipulator base and manager: claiming by hit test or by asking,
// routing touches and drags, hover, suppression and the manipulators' life.
#include "Framework/Manipulators/akMNPManager.h"

#include <gtest/gtest.h>

#include "Framework/Events/akEVWheelEvent.h"
#include "Framework/Manipulators/akMNPTestSupport.h"
#include "Framework/Support/akSupportCursorSlot.h"
#include "Framework/Support/akSupportDebug.h"
#include "Framework/Support/akSupportDisplayUnits.h"

namespace {

using akEV::EventType;
using akEVTest::kBegan;
using akEVTest::kEnded;
using akEVTest::kMoved;
using mnptest::finger;
using mnptest::ProbeManip;

// Drives the manager through whole gestures and compares one shared string, `log`, into which the
// probes write their handler calls in order. A probe with squares becomes pickable once
// `manager->draw()` has put its labelled items into the scene, so tests that rely on a hit draw
// first. Input arrives either as touch events through the dispatcher, which decides what kind of
// interaction they form, or by calling `wantInteraction`, `startInteraction`, `event` and
// `endInteraction` directly in that order. The references in `keep` hold the probes alive, so
// clearing it is how a test destroys them, even in the middle of a drag.
class MNPManager : public mnptest::DocumentTest {
protected:
    /// A one-finger drag from `from` to `to` through the dispatcher.
    void drag(akEV::Point from, akEV::Point to)
    {
        // The midpoint is computed in whole pixels, and both moves reach the claimed manipulator,
        // so a full drag shows up in the log as one press, two moves and one release.
        dispatch(finger(kBegan, from));
        dispatch(finger(kMoved, {(from.x + to.x) / 2, (from.y + to.y) / 2}));
        dispatch(finger(kMoved, to));
        dispatch(finger(kEnded, to));
    }
    /// A multi-touch probe without handles that wants every touch interaction.
    ProbeManip* multiTouchProbe(const char* name)
    {
        // With no squares the probe can't be hit, so it gets an interaction by answering
        // `wantsTouch` and is activated with label -1.
        ProbeManip* made = probe(name);
        made->setMultitouch(true);
        made->wantsTouch = true;
        return made;
    }
};

TEST_F(MNPManager, ANewManipulatorIsLastInTheListAndFlagsARedraw)
{
    ProbeManip* first = probe("a");
    // Drawing clears the flag raised by the first probe, so the `isModified` check after the
    // second one can only pass because of the second.
    manager->draw();
    EXPECT_FALSE(manager->isModified());
    ProbeManip* second = probe("b");
    EXPECT_TRUE(manager->isModified());
    EXPECT_EQ(manager->manipulators().size(), 2);
    EXPECT_EQ(manager->manipulators()[0], first);
    EXPECT_EQ(manager->manipulators()[1], second);
    EXPECT_EQ(second->activeLabel(), -1);
}

TEST_F(MNPManager, TheHighestLabelUnderTheFingerWinsWhateverTheOrder)
{
    // "low" is drawn first with label 1; "high" overlaps it with label 5.
    struct Case {
        bool highFirst;
    } const cases[] = {{false}, {true}};
    for (const Case& c : cases) {
        // The probes of the previous case have to go before the log is cleared, so that whatever
        // their destruction writes is dropped with it and they can't be hit in this case.
        keep.clear();
        log.clear();
        ProbeManip* low = nullptr;
        ProbeManip* high = nullptr;
        if (c.highFirst)
            high = probe("high", {{5, -1, -1, 1, 1}});
        low = probe("low", {{1, -2, -2, 2, 2}});
        if (!c.highFirst)
            high = probe("high", {{5, -1, -1, 1, 1}});
        manager->draw();
        akMNP::HitItem hit;
        // The origin projects to the centre of the 200 by 200 viewport, pixel (100, 100), where
        // both squares lie.
        ASSERT_TRUE(manager->hitTest(vxLinear::Point2(100, 100), hit));
        EXPECT_EQ(hit.mManipulator, high);
        EXPECT_EQ(hit.mLabel, 5);
        // Beyond the pick radius (18 pixels at 132 per inch) from "high".
        ASSERT_TRUE(manager->hitTest(vxLinear::Point2(pixelOf(1.9, 1.9).x, pixelOf(1.9, 1.9).y), hit));
        EXPECT_EQ(hit.mManipulator, low);
        // The corner of "low" is at (2, 2), so (3.5, 3.5) is outside both squares by more than the
        // pick radius.
        EXPECT_FALSE(manager->hitTest(vxLinear::Point2(pixelOf(3.5, 3.5).x, pixelOf(3.5, 3.5).y), hit));
    }
}

TEST_F(MNPManager, ThePickRadiusIsAFixedSizeOnTheDisplay)
{
    // 0.14 inch: 18 pixels at 132 per inch, 36 at 264; the picked square is
    // 2r + 1 pixels wide around the point.
    probe("handle", {{1, -1, -1, 1, 1}});
    manager->draw();
    // `edge` is the pixel column of the square's right side, x = 1, so distances to the right of
    // it are distances from the handle.
    const int edge = pixelOf(1, 0).x, y = pixelOf(1, 0).y;
    struct Case {
        double dpi;
        int radius;
    } const cases[] = {{132, 18}, {264, 36}};
    for (const Case& c : cases) {
        akSupport::setDisplayDPI(c.dpi);
        akMNP::HitItem hit;
        // Staying two pixels clear of the radius on either side absorbs rounding in the
        // projection: at 132 per inch the hit is tried 16 pixels out and the miss 20 pixels out,
        // at 264 they are 34 and 38.
        EXPECT_TRUE(manager->hitTest(vxLinear::Point2(edge + c.radius - 2, y), hit)) << c.dpi;
        EXPECT_FALSE(manager->hitTest(vxLinear::Point2(edge + c.radius + 2, y), hit)) << c.dpi;
    }
    // The display density is not part of the fixture, so it is put back by hand for the tests that
    // run later in the same process.
    akSupport::setDisplayDPI(132);
}

// Both squares have label 2 and cover the same area, which leaves drawing order as the tie-break.
// This is the reverse of asking for an interaction, where the newest manipulator comes first.
TEST_F(MNPManager, BetweenEqualLabelsTheItemDrawnFirstWins)
{
    ProbeManip* first = probe("first", {{2, -1, -1, 1, 1}});
    probe("second", {{2, -1, -1, 1, 1}});
    manager->draw();
    akMNP::HitItem hit;
    ASSERT_TRUE(manager->hitTest(vxLinear::Point2(100, 100), hit));
    EXPECT_EQ(hit.mManipulator, first);
}

TEST_F(MNPManager, ATouchDragOnAHandleReachesASingleTouchManipulatorAsAMouseDrag)
{
    probe("handle", {{3, -1, -1, 1, 1}});
    manager->draw();
    drag(pixelOf(0, 0), pixelOf(3, 0));
    // The 3 in `activate3` is the label of the square under the finger. No `wantsMouse` entry
    // comes before it, because a hit claims the interaction without asking.
    EXPECT_EQ(log, "handle:activate3 handle:MouseButtonPress(DragMouse) handle:MouseMove(DragMouse) "
                   "handle:MouseMove(DragMouse) handle:MouseButtonRelease(DragMouse) handle:deactivate ");
    EXPECT_EQ(manager->activeManip(), nullptr);
}

TEST_F(MNPManager, MissingEveryHandleTheNewestManipulatorThatWantsItIsAskedInItsOwnForm)
{
    // Neither probe has squares, so the hit test finds nothing and the manager has to ask. "newer"
    // refuses, which passes the question on to "older".
    ProbeManip* older = probe("older");
    ProbeManip* newer = probe("newer");
    older->wantsMouse = true;
    newer->wantsMouse = false;
    const akEV::Point at = pixelOf(0, 0);
    dispatch(finger(kBegan, at));
    dispatch(finger(kMoved, {at.x + 30, at.y}));
    // Single-touch manipulators hear of a touch drag as a mouse drag at the first finger.
    const std::string asked = "wantsMouse(DragMouse " + std::to_string(at.x) + "," + std::to_string(at.y) + ")";
    // The position in the question is where the finger went down, not where it had moved to,
    // although the question is asked only once the drag is recognised.
    EXPECT_EQ(log, "newer:" + asked + " older:" + asked +
                       " older:activate-1 older:MouseButtonPress(DragMouse) "
                       "older:MouseMove(DragMouse) ");
    EXPECT_TRUE(older->isActive());
    EXPECT_EQ(older->activeLabel(), -1);
    // Lifting the finger ends this drag, so the tap below starts as an interaction of its own.
    dispatch(finger(kEnded, {at.x + 30, at.y}));

    // A two-finger tap is never offered to a single-touch manipulator.
    log.clear();
    dispatch(akEVTest::touches({{0, 10, 10, kBegan}, {1, 50, 50, kBegan}}));
    dispatch(akEVTest::touches({{0, 10, 10, kEnded}, {1, 50, 50, kEnded}}));
    EXPECT_EQ(log, "");
}

TEST_F(MNPManager, AMultiTouchManipulatorGetsTheRawTouchesOfItsInteraction)
{
    multiTouchProbe("brush");
    dispatch(finger(kBegan, {50, 50}));
    dispatch(finger(kMoved, {90, 50}));
    dispatch(akEVTest::touches({{0, 95, 50, kMoved}, {1, 20, 20, kBegan}}));
    dispatch(akEVTest::touches({{0, 95, 50, kEnded}, {1, 20, 20, kEnded}}));
    // The question is asked once, for the first finger. The second finger joins the interaction
    // already under way, giving `touchMB` (one moved, one began), and deactivation waits until
    // both fingers have lifted.
    EXPECT_EQ(log, "brush:wantsTouch(DragTouch) brush:activate-1 brush:touchB brush:touchM brush:touchMB "
                   "brush:touchEE brush:deactivate ");
}

TEST_F(MNPManager, AMultiTouchManipulatorDestroyedMidDragIsForgottenAsCandidateToo)
{
    multiTouchProbe("brush");
    dispatch(finger(kBegan, {50, 50}));
    dispatch(finger(kMoved, {90, 50}));
    keep.clear();
    // The rest of the interaction must not reach the deleted manipulator.
    dispatch(finger(kMoved, {95, 50}));
    dispatch(finger(kEnded, {95, 50}));
    // `deactivate` comes from the destruction, as no touch has ended by then. It is logged through
    // the probe's own override, so it has to run before the probe's destructor, after which a
    // virtual call would no longer reach it.
    EXPECT_EQ(log, "brush:wantsTouch(DragTouch) brush:activate-1 brush:touchB brush:touchM brush:deactivate ");
}

TEST_F(MNPManager, OnlyTheFirstPressAndTheLastReleaseBoundAMouseDrag)
{
    probe("handle", {{1, -1, -1, 1, 1}});
    manager->draw();
    const akEV::Point at = pixelOf(0, 0);
    ASSERT_TRUE(manager->wantInteraction(akEV::InteractionType::DragMouse,
                                         *akEVTest::mouse(EventType::MouseButtonPress, at.x, at.y)));
    const auto drag = akEV::InteractionType::DragMouse;
    manager->startInteraction(drag, *akEVTest::mouse(EventType::MouseButtonPress, at.x, at.y));
    // A second button joins and leaves while the first stays down.
    manager->event(drag, akEV::MouseEvent(EventType::MouseButtonPress, 2, 3, 0, 1, at));
    // This release must not end the drag, because the first button is still down. If it did, the
    // move that follows would be missing from the log.
    manager->event(drag, akEV::MouseEvent(EventType::MouseButtonRelease, 2, 1, 0, 1, at));
    manager->event(drag, *akEVTest::mouse(EventType::MouseMove, at.x + 5, at.y));
    manager->endInteraction(drag, *akEVTest::mouse(EventType::MouseButtonRelease, at.x + 5, at.y));
    // Five events went in after the claim, but only three are logged: the second button's press
    // and release are swallowed.
    EXPECT_EQ(log, "handle:activate1 handle:MouseButtonPress(DragMouse) handle:MouseMove(DragMouse) "
                   "handle:MouseButtonRelease(DragMouse) handle:deactivate ");
}

TEST_F(MNPManager, RemovingTheActiveManipulatorMidDragSendsTheRestNowhere)
{
    ProbeManip* handle = probe("handle", {{1, -1, -1, 1, 1}});
    int destroyed = 0;
    struct Counter {
        int& count;
        void onDestroyed(akMNP::Manipulator*) { ++count; }
    } counter{destroyed};
    vxRTB::SignalClient client;
    handle->sigDestroyed.addCallback(
        new vxRTB::FunctionArgMember<akMNP::Manipulator*, Counter>(&counter, &Counter::onDestroyed), client);
    manager->draw();
    EXPECT_EQ(sceneItems(), 1);
    const akEV::Point at = pixelOf(0, 0);
    dispatch(finger(kBegan, at));
    dispatch(finger(kMoved, {at.x + 30, at.y}));
    ASSERT_TRUE(handle->isActive());

    keep.clear();  // the last reference
    EXPECT_EQ(destroyed, 1);
    EXPECT_TRUE(manager->manipulators().empty());
    // From here on `handle` dangles, so the remaining checks go through the manager, the scene and
    // the log.
    EXPECT_EQ(manager->activeManip(), nullptr);
    // The item has left the scene without another `draw()`, so removal itself takes it out.
    EXPECT_EQ(sceneItems(), 0);
    log.clear();
    dispatch(finger(kMoved, {at.x + 40, at.y}));
    dispatch(finger(kEnded, {at.x + 40, at.y}));
    EXPECT_EQ(log, "");
}

TEST_F(MNPManager, AHandlerThatDropsTheLastReferenceToItsManipulatorRunsToItsEnd)
{
    ProbeManip* handle = probe("handle", {{1, -1, -1, 1, 1}});
    // The note after `keep.clear()` uses the probe's own members, so something other than `keep`
    // must hold a reference until the handler returns. The `empty()` test makes the callback act
    // only on the first mouse event.
    handle->afterMouseEvent = [&] {
        if (!keep.empty()) {
            keep.clear();
            handle->note("still-alive");
        }
    };
    manager->draw();
    const akEV::Point at = pixelOf(0, 0);
    dispatch(finger(kBegan, at));
    dispatch(finger(kEnded, at));
    // Destroyed on return, it is deactivated and the release goes nowhere.
    EXPECT_EQ(log, "handle:activate1 handle:MouseButtonPress(ClicKMouse) handle:still-alive handle:deactivate ");
    EXPECT_TRUE(manager->manipulators().empty());
}

TEST_F(MNPManager, HoverFollowsMouseMotionAndLeavesOverEmptySpace)
{
    ProbeManip* handle = probe("handle", {{4, -1, -1, 1, 1}});
    manager->draw();
    const akEV::Point on = pixelOf(0, 0), off = pixelOf(3, 3);
    // `mouseMotion` returns whether the hover changed: true on entering the square, false one
    // pixel further inside it, true again on leaving.
    EXPECT_TRUE(manager->mouseMotion(*akEVTest::mouse(EventType::MouseMotion, on.x, on.y)));
    EXPECT_TRUE(handle->isHovered());
    EXPECT_FALSE(manager->mouseMotion(*akEVTest::mouse(EventType::MouseMotion, on.x + 1, on.y)));
    EXPECT_TRUE(manager->mouseMotion(*akEVTest::mouse(EventType::MouseMotion, off.x, off.y)));
    EXPECT_FALSE(handle->isHovered());
    EXPECT_TRUE(manager->hoverItems().empty());
    EXPECT_NE(log.find("handle:over4 "), std::string::npos) << log;
    EXPECT_NE(log.find("handle:out4 "), std::string::npos) << log;
}

TEST_F(MNPManager, HoveringAnotherManipulatorThanTheCursorsRequesterDisablesItsCursor)
{
    ProbeManip* requester = probe("requester", {{1, -1, -1, 1, 1}});
    probe("other", {{1, 2, 2, 3, 3}});
    manager->draw();
    vx::Reference<akSupport::CursorSlot> slot = new akSupport::CursorSlot(manager);
    slot->requests().push_back({requester, "crosshair"});
    manager->setCursorSlot(slot.get());
    const akEV::Point onRequester = pixelOf(0, 0), onOther = pixelOf(2.5, 2.5), nowhere = pixelOf(-3, 3);
    // The order of the cases matters: each expected value differs from the one before, so a cursor
    // that kept its earlier state would fail. The last case shows that empty space enables the
    // cursor again, just as returning to the requester does.
    struct Case {
        akEV::Point at;
        bool disabled;
    } const cases[] = {{onOther, true}, {onRequester, false}, {onOther, true}, {nowhere, false}};
    for (const Case& c : cases) {
        manager->mouseMotion(*akEVTest::mouse(EventType::MouseMotion, c.at.x, c.at.y));
        EXPECT_EQ(slot->disabled(), c.disabled) << c.at.x << "," << c.at.y;
    }
}

TEST_F(MNPManager, HandingTheDragToAnotherManipulatorEndsItOnTheOldOneAndStartsItOnTheNew)
{
    ProbeManip* first = probe("first", {{1, -1, -1, 1, 1}});
    ProbeManip* second = probe("second");
    manager->draw();
    const akEV::Point at = pixelOf(0, 0);
    const auto drag = akEV::InteractionType::DragMouse;
    ASSERT_TRUE(manager->wantInteraction(drag, *akEVTest::mouse(EventType::MouseButtonPress, at.x, at.y)));
    manager->startInteraction(drag, *akEVTest::mouse(EventType::MouseButtonPress, at.x, at.y));
    manager->event(drag, *akEVTest::mouse(EventType::MouseMove, at.x + 5, at.y));
    // The test sends no button event here, so the release seen by "first" and the press seen by
    // "second" are made up by the manager to give each a complete drag. "second" has no squares,
    // and its label 2 is simply the one passed in.
    manager->setActiveManip(second, 2, true);
    manager->event(drag, *akEVTest::mouse(EventType::MouseMove, at.x + 9, at.y));
    manager->endInteraction(drag, *akEVTest::mouse(EventType::MouseButtonRelease, at.x + 9, at.y));
    EXPECT_EQ(log, "first:activate1 first:MouseButtonPress(DragMouse) first:MouseMove(DragMouse) "
                   "first:MouseButtonRelease(DragMouse) first:deactivate "
                   "second:activate2 second:MouseButtonPress(DragMouse) second:MouseMove(DragMouse) "
                   "second:MouseButtonRelease(DragMouse) second:deactivate ");
    EXPECT_FALSE(first->isActive());
}

TEST_F(MNPManager, HoverCountsLabelsNotCalls)
{
    ProbeManip* handle = probe("handle");
    handle->setHovered(true, 3);
    handle->setHovered(true, 3);
    handle->setHovered(false, 3);
    // Two calls with `true` and one with `false` would leave a plain counter at 1. Label 3 is
    // either hovered or not, so a single leave clears it, although the handler still ran for each
    // call.
    EXPECT_FALSE(handle->isHovered());
    EXPECT_EQ(log, "handle:over3 handle:over3 handle:out3 ");
}

TEST_F(MNPManager, SuppressionEmptiesTheSceneOfManipulatorItemsAndBringsThemBack)
{
    probe("a", {{1, -1, -1, 1, 1}});
    probe("b", {{1, 2, 2, 3, 3}});
    manager->draw();
    EXPECT_EQ(sceneItems(), 2);
    manager->setSupress(true);
    manager->draw();
    EXPECT_EQ(sceneItems(), 0);
    akMNP::HitItem hit;
    EXPECT_FALSE(manager->hitTest(vxLinear::Point2(100, 100), hit));
    manager->setSupress(true);
    // The manager was drawn while suppressed, so the flag was clear, and suppressing it a second
    // time must not ask for another redraw.
    EXPECT_FALSE(manager->isModified());
    manager->setSupress(false);
    manager->draw();
    EXPECT_EQ(sceneItems(), 2);
}

TEST_F(MNPManager, AViewDependentManipulatorRedrawsOnCameraChangesWhileItIsOne)
{
    ProbeManip* handle = probe("handle");
    // Counted after the probe exists, so that only the connection made by `setViewDependent` shows
    // up as a difference.
    const int before = camera().getChangedSignal().numConnections();
    handle->setViewDependent(true);
    handle->setViewDependent(true);
    EXPECT_EQ(camera().getChangedSignal().numConnections(), before + 1);
    // Clears the flag, so that what is checked next can only come from the camera change. The same
    // is done again before the second `setView`.
    manager->draw();
    setView(vxLinear::Point(0, 1, 10), vxLinear::Point::origin, vxLinear::Normal::y);
    EXPECT_TRUE(manager->isModified());

    handle->setViewDependent(false);
    EXPECT_EQ(camera().getChangedSignal().numConnections(), before);
    manager->draw();
    // The eye moves to y = 2, not to its previous place at y = 1, so the camera really changes and
    // the flag stays clear because nothing listens any more.
    setView(vxLinear::Point(0, 2, 10), vxLinear::Point::origin, vxLinear::Normal::y);
    EXPECT_FALSE(manager->isModified());
}

TEST_F(MNPManager, KeysReachTheManipulatorThatWantsThem)
{
    ProbeManip* handle = probe("handle");
    const akEV::KeyEvent key(EventType::KeyPress, akEV::KeyCode::KeyA, false, 0);
    vxTest::OutputCapture output;
    akSupport::Debug::getInstance().enable(akSupport::kDebugManips);
    // `wantsKey` is still false, so the key is refused, and with the debug output enabled the
    // refusal is reported to the captured text checked below.
    EXPECT_FALSE(manager->keyState(key));
    handle->wantsKey = true;
    EXPECT_TRUE(manager->keyState(key));
    EXPECT_FALSE(manager->wheel(akEV::WheelEvent(0, 0, {1, 1}, 2)));
    akSupport::Debug::getInstance().disable(akSupport::kDebugManips);
    EXPECT_NE(output.text().find("MNP Manager: ignored key event"), std::string::npos) << output.text();
    // One entry for two key events: the refused one never reached `onKeyEvent`, and the probe
    // doesn't log the question itself.
    EXPECT_EQ(log, "handle:key ");
}

TEST_F(MNPManager, AManipulatorOutsideADocumentIsRefusedWithAClearError)
{
    const akSupport::CallInfo saved = services->table;
    akSupport::CallInfo onlyTransactions;
    onlyTransactions.add(&mnpHandle);
    // Tries an empty table and one holding just the transaction manager, so having some of the
    // services is refused in the same way as having none.
    for (const akSupport::CallInfo& table : {akSupport::CallInfo(), onlyTransactions}) {
        services->table = table;
        EXPECT_THROW(ProbeManip(log, "stray"), std::logic_error);
    }
    // Restored before `TearDown`, which still has the manager and the document to destroy.
    services->table = saved;
    // The failed constructions must not leave half-built entries in the manager's list.
    EXPECT_TRUE(manager->manipulators().empty());
}

TEST_F(MNPManager, PenDragsReachMultiTouchManipulatorsRawAndTheOthersAsMouseDrags)
{
    struct Case {
        bool multitouch;
        const char* log;
    } const cases[] = {
        {true, "pen:activate1 pen:pen pen:pen pen:pen pen:deactivate "},
        {false, "pen:activate1 pen:MouseButtonPress(DragMouse) pen:MouseMove(DragMouse) "
                "pen:MouseButtonRelease(DragMouse) pen:deactivate "},
    };
    for (const Case& c : cases) {
        keep.clear();
        log.clear();
        ProbeManip* handle = probe("pen", {{1, -1, -1, 1, 1}});
        handle->setMultitouch(c.multitouch);
        manager->draw();
        const akEV::Point at = pixelOf(0, 0);
        const auto drag = akEV::InteractionType::DragPen;
        ASSERT_TRUE(manager->wantInteraction(drag, *akEVTest::pen(EventType::PenDown, at.x, at.y)));
        manager->startInteraction(drag, *akEVTest::pen(EventType::PenDown, at.x, at.y));
        manager->event(drag, *akEVTest::pen(EventType::PenMove, at.x + 20, at.y));
        // The hover in the middle of the drag is dropped in both cases: four events are sent, but
        // three are logged, whether raw or as a mouse press, move and release.
        manager->event(drag, *akEVTest::pen(EventType::PenHover, at.x + 20, at.y));
        manager->endInteraction(drag, *akEVTest::pen(EventType::PenUp, at.x + 20, at.y));
        EXPECT_EQ(log, c.log);
    }
}

TEST_F(MNPManager, RemovingAManipulatorNotInTheListChangesNothingAndSaysSo)
{
    ProbeManip* handle = probe("handle");
    vxTest::OutputCapture output;
    akSupport::Debug::getInstance().enable(akSupport::kDebugManips);
    manager->remove(handle);
    // `keep` still holds the probe after the first removal, so the pointer is valid here and only
    // its place in the list is gone.
    manager->remove(handle);
    akSupport::Debug::getInstance().disable(akSupport::kDebugManips);
    EXPECT_TRUE(manager->manipulators().empty());
    EXPECT_NE(output.text().find("not in the list"), std::string::npos) << output.text();
}

}  // namespace
