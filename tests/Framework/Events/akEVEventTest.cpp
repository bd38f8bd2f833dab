/*
 * Checks the event types and their helpers on their own, without a dispatcher. The tests cover
 * names and masks as text, the predicates that recognise the start and end of an interaction, the
 * end events made for input still in progress, and the conversion of touches and pens to mouse
 * form. That conversion carries through to MapEvent, which shows one event either as it is or as a
 * mouse event. Most events come from the helpers touches, mouse and pen, and the tests share no
 * state.
 */
#include "Framework/Events/akEVKeyEvent.h"
#include "Framework/Events/akEVMapEvent.h"
#include "Framework/Events/akEVMouseInteractionDescriptor.h"
#include "Framework/Events/akEVWheelEvent.h"

#include <string>

#include <gtest/gtest.h>

#include "Framework/Events/akEVTestSupport.h"

using namespace akEVTest;
using akEV::InteractionType;
using akEV::KeyCode;

namespace {

// Copies the characters into a std::string, so that comparisons look at the contents and not at
// pointers.
std::string str(const vxString::CString& text)
{
    return text.asChar();
}

TEST(EventNames, NameEveryListedValueAndNothingElse)
{
    EXPECT_EQ(str(akEV::asString(EventType::None)), "None");
    EXPECT_EQ(str(akEV::asString(EventType::MouseMotion)), "MouseMotion");
    EXPECT_EQ(str(akEV::asString(EventType::PenHover)), "PenHover");
    EXPECT_EQ(str(akEV::asString(TouchPhase::TouchCancelled)), "TouchCancelled");
    EXPECT_EQ(str(akEV::asString(KeyCode::KeyNone)), "");
    EXPECT_EQ(str(akEV::asString(KeyCode::KeySpace)), "KeySpace");
    EXPECT_EQ(str(akEV::asString(KeyCode::KeyA)), "KeyA");
    EXPECT_EQ(str(akEV::asString(KeyCode(12))), "KeyB");
    EXPECT_EQ(str(akEV::asString(KeyCode::KeyZ)), "KeyZ");
    EXPECT_EQ(str(akEV::asString(KeyCode::Key0)), "Key0");
    EXPECT_EQ(str(akEV::asString(KeyCode::Key9)), "Key9");
    EXPECT_EQ(str(akEV::asString(InteractionType::Undecided)), "Undecided");
    EXPECT_EQ(str(akEV::asString(InteractionType::ClicKMouse)), "ClicKMouse");
    EXPECT_EQ(str(akEV::asString(InteractionType::TrplTapTouchInteraction)), "TrplTapTouchInteraction");
    EXPECT_EQ(str(akEV::asString(InteractionType::TapPen)), "TapPen");
    // 17 and -1 lie outside the named values on either side; both give an empty text.
    EXPECT_EQ(str(akEV::asString(InteractionType(17))), "");
    EXPECT_EQ(str(akEV::asString(InteractionType(-1))), "");
}

TEST(EventNames, MasksListTheirBitsLowestFirst)
{
    // 5 is 1 + 4, which gives Shift and Alt. Bits without a name are skipped: 16 | 8 prints only
    // Meta, the name of bit 8.
    EXPECT_EQ(str(akEV::modifiersAsString(5)), "Shift,Alt");
    EXPECT_EQ(str(akEV::modifiersAsString(15)), "Shift,Ctrl,Alt,Meta");
    EXPECT_EQ(str(akEV::modifiersAsString(16 | 8)), "Meta");
    EXPECT_EQ(str(akEV::buttonsAsString(0)), "");
    // 6 is 2 + 4, the right and middle buttons. 8 has no button name, so the text is empty, just
    // as for no buttons.
    EXPECT_EQ(str(akEV::buttonsAsString(6)), "ButtonRight,ButtonMiddle");
    EXPECT_EQ(str(akEV::buttonsAsString(8)), "");
}

TEST(EventNames, TouchAndPenInteractionsMapToTheirMouseCounterparts)
{
    // Pairs of type values before and after mapping. Several inputs can share an output, as 4 and
    // 16 both give 1. Values without a counterpart come back unchanged, even 17, which has no
    // name.
    const struct {
        int in;
        int out;
    } cases[] = {{4, 1}, {16, 1}, {5, 2}, {14, 2}, {8, 3}, {15, 3}, {7, 7}, {6, 6}, {1, 1}, {17, 17}};
    for (const auto& c : cases)
        EXPECT_EQ(akEV::mapToMouse(InteractionType(c.in)), InteractionType(c.out)) << c.in;
}

TEST(Point, PrintsWithoutBlanks)
{
    EXPECT_EQ(str(akEV::Point{-3, 7}.asString()), "(-3,7)");
    EXPECT_EQ(akEV::Point({2, 5}).asPoint2(), vxLinear::Point2(2, 5));
    // The extra parentheses keep the commas inside the braces from splitting the macro's argument.
    EXPECT_TRUE((akEV::Point{1, 2} != akEV::Point{1, 3}));
}

TEST(MouseEvent, FirstPressAndLastRelease)
{
    // A press is the first when the mask holds nothing but the pressed button. Mask 2 passes,
    // while 3 is 1 + 2, so another button was already down. A release is the last when the mask is
    // 0.
    EXPECT_TRUE(akEV::MouseEvent(EventType::MouseButtonPress, 2, 2, 0, 1, {}).isFirstButtonPress());
    EXPECT_FALSE(akEV::MouseEvent(EventType::MouseButtonPress, 2, 3, 0, 1, {}).isFirstButtonPress());
    EXPECT_FALSE(akEV::MouseEvent(EventType::MouseMove, 1, 1, 0, 1, {}).isFirstButtonPress());
    EXPECT_TRUE(akEV::MouseEvent(EventType::MouseButtonRelease, 1, 0, 0, 1, {}).isLastButtonRelease());
    EXPECT_FALSE(akEV::MouseEvent(EventType::MouseButtonRelease, 1, 2, 0, 1, {}).isLastButtonRelease());
}

TEST(TouchEvent, InteractionPredicates)
{
    // An event is a start when all its touches have begun, an end when all have ended or been
    // cancelled, and a change when only some have done either. An event without touches meets both
    // "all" conditions, so it is a start and an end at once.
    const struct {
        vx::Reference<akEV::TouchEvent> event;
        // Passed to setLogicalInteractionStart. It turns the same begun and moved pair from a
        // change into a start.
        bool mark;
        bool start, end, change;
    } cases[] = {
        {touches({}), false, true, true, false},
        {touches({{0, 0, 0, kBegan}, {1, 5, 5, kBegan}}), false, true, false, false},
        {touches({{0, 0, 0, kBegan}, {1, 5, 5, kMoved}}), false, false, false, true},
        {touches({{0, 0, 0, kBegan}, {1, 5, 5, kMoved}}), true, true, false, false},
        {touches({{0, 0, 0, kEnded}, {1, 5, 5, kMoved}}), false, false, false, true},
        {touches({{0, 0, 0, kEnded}, {1, 5, 5, kCancelled}}), false, false, true, false},
        {touches({{0, 0, 0, kMoved}, {1, 5, 5, kStill}}), false, false, false, false},
    };
    // Printed on failure, counting from 0, because the table rows have no names of their own.
    int row = 0;
    for (const auto& c : cases) {
        c.event->setLogicalInteractionStart(c.mark);
        EXPECT_EQ(c.event->isInteractionStart(), c.start) << row;
        EXPECT_EQ(c.event->isInteractionEnd(), c.end) << row;
        EXPECT_EQ(c.event->isInteractionChange(), c.change) << row;
        ++row;
    }
}

TEST(TouchEvent, InteractionEndEndsOnlyTheTouchesStillDown)
{
    // With no touch left down there is nothing to end, so the result is null.
    EXPECT_FALSE(touches({{0, 1, 1, kEnded}, {1, 2, 2, kEnded}})->onCreateInteractionEnd());

    akEV::TouchMap map;
    // Touch 3 is still moving and must be ended; touch 7 is already cancelled and must be left
    // out.
    map[3] = new akEV::Touch(3, {10, 20}, {8, 18}, 2, kMoved, 4.5);
    map[7] = new akEV::Touch(7, {30, 40}, {30, 40}, 1, kCancelled, 4.5);
    const vx::Reference<akEV::Event> end = akEV::TouchEvent(map).onCreateInteractionEnd();
    // Asserted and not merely expected, because the next line dereferences the result.
    ASSERT_TRUE(end);
    const auto& ended = static_cast<const akEV::TouchEvent&>(*end);
    ASSERT_EQ(ended.getTouches().size(), 1);
    const akEV::Touch& t = *ended.find(3);
    EXPECT_EQ(t.getPhase(), kEnded);
    EXPECT_EQ(t.getPosition(), (akEV::Point{10, 20}));
    // The previous position (8,18) is replaced by the current one, so the ending touch shows no
    // movement. The tap count drops from 2 to 0, while the timestamp is kept.
    EXPECT_EQ(t.getPreviousPosition(), t.getPosition());
    EXPECT_EQ(t.getTapCount(), 0);
    EXPECT_EQ(t.getTimestamp(), 4.5);
    EXPECT_TRUE(ended.isInteractionEnd());
    EXPECT_FALSE(ended.isLogicalInteractionStart());
}

TEST(PenEvent, DownAndMoveEndWithAnUpAtTheSamePlace)
{
    akEV::PenEvent move(EventType::PenMove, {4, 5}, 2.25, 0.75f, true);
    // Attached only to show that the end event does not inherit it, unlike the position, time,
    // pressure and erase flag.
    move.setHistoricalData(new akEV::HistoricalPenData({{{1, 1}, 2.0, 0.1f}}));
    const vx::Reference<akEV::Event> end = move.onCreateInteractionEnd();
    ASSERT_TRUE(end);
    const auto& up = static_cast<const akEV::PenEvent&>(*end);
    EXPECT_EQ(up.getType(), EventType::PenUp);
    EXPECT_EQ(up.getPosition(), (akEV::Point{4, 5}));
    EXPECT_EQ(up.getTimestamp(), 2.25);
    EXPECT_EQ(up.getPressure(), 0.75f);
    EXPECT_TRUE(up.isErase());
    EXPECT_FALSE(up.getHistoricalData());

    // A pen that is up or hovering has nothing to end. A mouse press also gives null, so callers
    // must check the result whatever the event type.
    EXPECT_FALSE(pen(EventType::PenUp, 0, 0)->onCreateInteractionEnd());
    EXPECT_FALSE(pen(EventType::PenHover, 0, 0)->onCreateInteractionEnd());
    EXPECT_FALSE(mouse(EventType::MouseButtonPress, 0, 0)->onCreateInteractionEnd());
}

TEST(MouseForm, TouchesAndPensBecomeButtonOne)
{
    // The mask is 1 while the finger is down and 0 once it has ended or been cancelled, yet the
    // button stays 1 even on release. A touch that keeps still becomes a MouseMove.
    const struct {
        TouchPhase phase;
        EventType type;
        int mask;
    } touchCases[] = {
        {kBegan, EventType::MouseButtonPress, 1},
        {kMoved, EventType::MouseMove, 1},
        {kStill, EventType::MouseMove, 1},
        {kEnded, EventType::MouseButtonRelease, 0},
        {kCancelled, EventType::MouseButtonRelease, 0},
    };
    for (const auto& c : touchCases) {
        const auto m = akEV::Touch(0, {3, 4}, {0, 0}, 2, c.phase, 1.0).asMouseEvent();
        EXPECT_EQ(m->getType(), c.type);
        EXPECT_EQ(m->getButton(), 1);
        EXPECT_EQ(m->getButtonMask(), c.mask);
        EXPECT_EQ(m->getModifierMask(), 0);
        // The tap count carries over as the click count; for pens below it is 0.
        EXPECT_EQ(m->getClickCount(), 2);
        EXPECT_EQ(m->getPosition(), (akEV::Point{3, 4}));
    }
    // Hovering becomes MouseMotion with an empty mask, since the pen is not pressed down, and not
    // MouseHover.
    const struct {
        EventType pen, type;
        int mask;
    } penCases[] = {
        {EventType::PenDown, EventType::MouseButtonPress, 1},
        {EventType::PenMove, EventType::MouseMove, 1},
        {EventType::PenUp, EventType::MouseButtonRelease, 0},
        {EventType::PenHover, EventType::MouseMotion, 0},
    };
    for (const auto& c : penCases) {
        const auto m = pen(c.pen, 6, 7)->asMouseEvent();
        EXPECT_EQ(m->getType(), c.type);
        EXPECT_EQ(m->getButton(), 1);
        EXPECT_EQ(m->getButtonMask(), c.mask);
        EXPECT_EQ(m->getClickCount(), 0);
        EXPECT_EQ(m->getPosition(), (akEV::Point{6, 7}));
    }
}

TEST(EventPosition, IsTheLowestTouchOrTheMouseElseTheOrigin)
{
    // Touch 2 is listed second but has the lower id, so its position is used.
    EXPECT_EQ(akEV::position(*touches({{4, 9, 9, kMoved}, {2, 1, 2, kMoved}})), (akEV::Point{1, 2}));
    EXPECT_EQ(akEV::position(*mouse(EventType::MouseMotion, 5, 6)), (akEV::Point{5, 6}));
    // Hover, pen and wheel events are built with (5,6) too, but position() does not read it and
    // gives the default point.
    EXPECT_EQ(akEV::position(*mouse(EventType::MouseHover, 5, 6)), akEV::Point());
    EXPECT_EQ(akEV::position(*pen(EventType::PenDown, 5, 6)), akEV::Point());
    EXPECT_EQ(akEV::position(akEV::WheelEvent(0, 0, {5, 6}, 1)), akEV::Point());
}

TEST(TouchEvent, MidpointTruncatesTowardZero)
{
    // x is (1 + 2) / 2 = 1.5, cut to 1, and y is (1 + 4) / 2 = 2.5, cut to 2.
    EXPECT_EQ(touches({{0, 1, 1, kMoved}, {1, 2, 4, kMoved}})->getMidpoint(), (akEV::Point{1, 2}));
    // Both coordinates are -1.5 and become -1; rounding down would give -2.
    EXPECT_EQ(touches({{0, -1, 0, kMoved}, {1, -2, -3, kMoved}})->getMidpoint(), (akEV::Point{-1, -1}));
}

TEST(TouchEvent, CloneMakesFreshTouchesAndIdenticalComparesThem)
{
    const auto original = touches({{0, 1, 2, kMoved, 0.5}, {1, 3, 4, kBegan, 0.5}});
    original->setLogicalInteractionStart(true);
    original->setHistoricalData(new akEV::HistoricalTouchData(3));
    const vx::Reference<akEV::Event> copy = original->clone();
    const auto& clone = static_cast<const akEV::TouchEvent&>(*copy);
    // Compares pointers: the clone has its own touch objects, and identical() below then compares
    // their contents.
    EXPECT_NE(clone.find(0), original->find(0));
    EXPECT_TRUE(clone.isLogicalInteractionStart());
    EXPECT_EQ(clone.getHistoricalData(), original->getHistoricalData());
    EXPECT_TRUE(akEV::identical(clone, *original));

    // Each of the four pairs from here on differs in one respect: timestamp, touch id, number of
    // touches, then the logical start mark.
    EXPECT_FALSE(akEV::identical(*touches({{0, 1, 2, kMoved, 0.5}}), *touches({{0, 1, 2, kMoved, 0.25}})));
    EXPECT_FALSE(akEV::identical(*touches({{0, 1, 2, kMoved}}), *touches({{1, 1, 2, kMoved}})));
    EXPECT_FALSE(akEV::identical(*touches({{0, 1, 2, kMoved}}), *touches({})));
    const auto marked = touches({{0, 1, 2, kMoved}});
    marked->setLogicalInteractionStart(true);
    EXPECT_FALSE(akEV::identical(*marked, *touches({{0, 1, 2, kMoved}})));
}

TEST(MapEvent, NonMultiTouchClientsSeeTheLowestTouchAsAMouse)
{
    const auto tap = touches({{5, 9, 9, kBegan}, {2, 1, 2, kBegan}});
    akEV::MapEvent view(*tap, InteractionType::TapTouch);
    // Compares addresses: without mapping, the view hands back the very event it was given and not
    // a copy.
    EXPECT_EQ(&view.event(false), tap.get());
    EXPECT_EQ(view.type(false), InteractionType::TapTouch);
    EXPECT_EQ(view.type(true), InteractionType::ClicKMouse);
    const akEV::Event& asMouse = view.event(true);
    // Asserted first because the cast below is valid only for a mouse event.
    ASSERT_EQ(asMouse.getType(), EventType::MouseButtonPress);
    EXPECT_EQ(static_cast<const akEV::MouseEvent&>(asMouse).getPosition(), (akEV::Point{1, 2}));
    EXPECT_EQ(&view.event(true), &asMouse);  // made once

    const akEV::KeyEvent key(EventType::KeyPress, KeyCode::KeyA, false, 0);
    // A key event has no mouse form, so asking for one returns the original.
    EXPECT_EQ(&akEV::MapEvent(key, InteractionType::Keyboard).event(true), &key);
    const auto hover = pen(EventType::PenHover, 1, 1);
    // A hovering pen also comes back unchanged here, although its own asMouseEvent() would make a
    // MouseMotion.
    EXPECT_EQ(&akEV::MapEvent(*hover, InteractionType::Undecided).event(true), hover.get());
}

// Counts how often sendTriggeringEvent reaches the overridable hook.
struct RecordingDescriptor : akEV::MouseInteractionDescriptor {
    int calls = 0;
    void doSendTriggeringEvent(InteractionType, const akEV::MouseEvent&) override { ++calls; }
};

TEST(MouseInteractionDescriptor, KeepsACloneOfTheTriggeringEvent)
{
    RecordingDescriptor descriptor;
    // Before the first send there is no stored event and the type is Undecided, so readers must
    // allow for null.
    EXPECT_FALSE(descriptor.triggeringEvent());
    EXPECT_EQ(descriptor.triggeringInteraction(), InteractionType::Undecided);
    const auto press = mouse(EventType::MouseButtonPress, 1, 2);
    descriptor.sendTriggeringEvent(InteractionType::DragMouse, *press);
    EXPECT_EQ(descriptor.calls, 1);
    EXPECT_EQ(descriptor.triggeringInteraction(), InteractionType::DragMouse);
    ASSERT_TRUE(descriptor.triggeringEvent());
    // The pointers differ while the position below agrees, so what is stored is a separate object
    // with the same data.
    EXPECT_NE(descriptor.triggeringEvent().get(), press.get());
    EXPECT_EQ(akEV::position(*descriptor.triggeringEvent()), (akEV::Point{1, 2}));
}

}  // namespace
