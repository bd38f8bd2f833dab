/*
 * Runs the parser in virtual time and checks which events it hands out, when, and under which
 * state and interaction. Events go in through add, which tells whether they are accepted; the
 * parser holds them back while several gestures are possible. A decision comes either from an
 * event or from a timer tick during advance, and then the signal leads to onReady, which takes the
 * waiting events and logs them as one line. In the log the state 1 marks the start of an
 * interaction, 2 its continuation and 3 its end. Input that fits no gesture is refused until it
 * has ended.
 */
#include "Framework/Events/akEVParser.h"

#include "Framework/Events/akEVKeyEvent.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Framework/Events/akEVTestSupport.h"

using namespace akEVTest;
using akEV::Parser;

namespace {

// Records every handing out as "<state> <interaction>: <events>".
class ParserTest : public ::testing::Test {
protected:
    ParserTest()
    {
        parser.sigEventsReady.addCallback(new vxRTB::FunctionVoidMember<ParserTest>(this, &ParserTest::onReady),
                                          client);
    }

    // Runs inside add or advance, while the signal is being sent. State and interaction are read
    // at that moment, because one call may send two batches: a tap logs "1 TapTouch: TB" and then
    // "3 TapTouch: TE".
    void onReady()
    {
        akEV::Events events;
        parser.stealEvents(events);
        std::string text =
            std::to_string(parser.getState()) + " " + akEV::asString(parser.getInteraction()).asChar() + ":";
        for (const auto& event : events)
            text += " " + describe(*event);
        handedOut.push_back(text);
    }

    bool add(const vx::Reference<akEV::Event>& event) { return parser.add(*event); }
    // Ticks that fall due are delivered within this call, so their effects can be checked right
    // after it.
    void advance(double seconds) { services.timers.advance(seconds); }

    // The order of these members matters: density and timer service are in place before the parser
    // is built, and since destruction runs in reverse, the parser is gone before they are.
    Threshold12 threshold;
    VirtualTimeServices services;
    Parser parser;
    vxRTB::SignalClient client;
    std::vector<std::string> handedOut;
};

using Log = std::vector<std::string>;

// Nothing may come out at 0.1 s, since the finger could still become a drag or be joined by
// another. Once the tap is decided, the wait timer must be gone as well.
TEST_F(ParserTest, ATapIsHandedOutWhenTheFingerLifts)
{
    EXPECT_TRUE(add(touches({{0, 50, 50, kBegan}})));
    advance(0.1);
    EXPECT_TRUE(handedOut.empty());
    EXPECT_TRUE(add(touches({{0, 51, 50, kEnded}})));
    EXPECT_EQ(handedOut, (Log{"1 TapTouch: TB", "3 TapTouch: TE"}));
    EXPECT_EQ(parser.getState(), Parser::InteractionPending);
    EXPECT_EQ(services.timers.numTimers(), 0);
}

TEST_F(ParserTest, AFingerHeldStillStartsADragAtTheTickPastTheInterval)
{
    add(touches({{0, 50, 50, kBegan}}));
    advance(0.1);
    // A distance of 5 pixels is below the limit of 12, so this event decides nothing and is kept
    // for the later batch.
    add(touches({{0, 55, 50, kStill}}));
    advance(0.1);  // the tick at 0.2 s is not past the interval
    EXPECT_TRUE(handedOut.empty());
    EXPECT_EQ(parser.getState(), Parser::InteractionPending);
    advance(0.05);
    EXPECT_EQ(handedOut, (Log{"1 DragTouch: TB", "2 DragTouch: TS"}));
    // With the drag under way there is nothing left to decide, so each event is handed out at once
    // in its own batch.
    add(touches({{0, 80, 50, kMoved}}));
    add(touches({{0, 80, 50, kEnded}}));
    EXPECT_EQ(handedOut, (Log{"1 DragTouch: TB", "2 DragTouch: TS", "2 DragTouch: TM", "3 DragTouch: TE"}));
    EXPECT_EQ(parser.getState(), Parser::InteractionPending);
}

TEST_F(ParserTest, TwoFingerDragStartsAtItsFirstTwoFingerEventMarkedAsLogicalStart)
{
    add(touches({{0, 50, 50, kBegan}}));
    advance(0.1);
    add(touches({{0, 50, 50, kStill}, {1, 90, 50, kBegan}}));
    advance(0.05);
    EXPECT_TRUE(handedOut.empty());
    // Finger 0 has moved 13 pixels, past the limit of 12, at 0.15 s and so within the 0.25 s for a
    // two-finger drag.
    EXPECT_TRUE(add(touches({{0, 63, 50, kMoved}, {1, 90, 50, kStill}})));
    // The one-finger event before the start is never handed out.
    EXPECT_EQ(handedOut, (Log{"1 DblDragTouch: TSB*", "2 DblDragTouch: TMS"}));
    EXPECT_EQ(parser.getInteraction(), akEV::InteractionType::DblDragTouch);
}

TEST_F(ParserTest, FourFingersAreRefusedUntilEveryFingerIsUp)
{
    EXPECT_TRUE(add(touches({{0, 0, 0, kBegan}})));
    EXPECT_TRUE(add(touches({{0, 0, 0, kStill}, {1, 50, 0, kBegan}})));
    EXPECT_TRUE(add(touches({{0, 0, 0, kStill}, {1, 50, 0, kStill}, {2, 100, 0, kBegan}})));
    // Up to three fingers a three-finger tap is still possible; the fourth ends the last
    // candidate, so add returns false and the held events are dropped without being handed out.
    EXPECT_FALSE(add(touches({{0, 0, 0, kStill}, {1, 50, 0, kStill}, {2, 100, 0, kStill}, {3, 150, 0, kBegan}})));
    EXPECT_EQ(parser.getState(), Parser::InteractionIgnored);
    EXPECT_FALSE(add(touches({{0, 90, 0, kMoved}, {1, 50, 0, kStill}, {2, 100, 0, kEnded}, {3, 150, 0, kStill}})));
    // Finger 2 was lifted in the event before and is no longer listed. Cancelled counts as up just
    // like ended, so this event closes the ignored interaction, though it is itself still refused.
    EXPECT_FALSE(add(touches({{0, 90, 0, kEnded}, {1, 50, 0, kEnded}, {3, 150, 0, kCancelled}})));
    EXPECT_EQ(parser.getState(), Parser::InteractionPending);
    EXPECT_TRUE(handedOut.empty());
    EXPECT_EQ(services.timers.numTimers(), 0);
}

TEST_F(ParserTest, TwoFingersHeldStillRunOutTheWaitAndAreRefused)
{
    add(touches({{0, 0, 0, kBegan}, {1, 50, 0, kBegan}}));
    advance(0.2);
    EXPECT_EQ(parser.getState(), Parser::InteractionPending);
    // No event arrives here: the tick at 0.25 s alone finds that no gesture is left, as a
    // two-finger drag needs movement before that time.
    advance(0.05);
    EXPECT_EQ(parser.getState(), Parser::InteractionIgnored);
    EXPECT_EQ(services.timers.numTimers(), 0);
    EXPECT_FALSE(add(touches({{0, 90, 0, kMoved}, {1, 50, 0, kStill}})));
    EXPECT_FALSE(add(touches({{0, 90, 0, kEnded}, {1, 50, 0, kEnded}})));
    EXPECT_EQ(parser.getState(), Parser::InteractionPending);
    EXPECT_TRUE(handedOut.empty());
}

TEST_F(ParserTest, KeysAreRefusedAndTheirReleaseEndsTheIgnoring)
{
    EXPECT_FALSE(add(new akEV::KeyEvent(EventType::KeyPress, akEV::KeyCode::KeyA, false, 0)));
    EXPECT_EQ(parser.getState(), Parser::InteractionIgnored);
    EXPECT_FALSE(add(new akEV::KeyEvent(EventType::KeyRelease, akEV::KeyCode::KeyA, false, 0)));
    EXPECT_EQ(parser.getState(), Parser::InteractionPending);
}

// While an interaction is ignored, a pen going down must not begin a new one; otherwise the parser
// would pick up input halfway through. Only the lift makes the next PenDown acceptable.
TEST_F(ParserTest, APenHoverIsRefusedAndAPenPutDownMeanwhileKeepsItRefusing)
{
    EXPECT_FALSE(add(pen(EventType::PenHover, 0, 0)));
    EXPECT_EQ(parser.getState(), Parser::InteractionIgnored);
    EXPECT_FALSE(add(pen(EventType::PenDown, 0, 0)));
    EXPECT_EQ(parser.getState(), Parser::InteractionIgnored);
    EXPECT_FALSE(add(pen(EventType::PenUp, 0, 0)));
    EXPECT_EQ(parser.getState(), Parser::InteractionPending);
    EXPECT_TRUE(add(pen(EventType::PenDown, 0, 0)));
}

TEST_F(ParserTest, AMousePressHeldStillBecomesADrag)
{
    add(mouse(EventType::MouseButtonPress, 10, 10));
    advance(0.2);
    EXPECT_TRUE(handedOut.empty());
    advance(0.05);
    EXPECT_EQ(handedOut, (Log{"1 DragMouse: MouseButtonPress"}));
    add(mouse(EventType::MouseMove, 40, 10));
    add(mouse(EventType::MouseButtonRelease, 40, 10));
    // The odd capital in ClicKMouse of the next test and the names here are what asString returns,
    // so the expected logs have to follow its spelling exactly.
    EXPECT_EQ(handedOut,
              (Log{"1 DragMouse: MouseButtonPress", "2 DragMouse: MouseMove", "3 DragMouse: MouseButtonRelease"}));
}

TEST_F(ParserTest, AClickAndAMovingDragAreDecidedOnTheirEvents)
{
    add(mouse(EventType::MouseButtonPress, 10, 10));
    add(mouse(EventType::MouseButtonRelease, 13, 10));
    EXPECT_EQ(handedOut, (Log{"1 ClicKMouse: MouseButtonPress", "3 ClicKMouse: MouseButtonRelease"}));

    handedOut.clear();
    add(mouse(EventType::MouseButtonPress, 10, 10));
    add(mouse(EventType::MouseMove, 11, 10));
    add(mouse(EventType::MouseMove, 30, 10));
    // The move of 1 pixel was held back undecided; the one to x 30 is 20 pixels from the press and
    // settles the drag, so both moves leave in a single batch.
    EXPECT_EQ(handedOut, (Log{"1 DragMouse: MouseButtonPress", "2 DragMouse: MouseMove MouseMove"}));
}

TEST_F(ParserTest, APenLiftedAtOnceIsATapThoughTheDragWasRecognisedFirst)
{
    add(pen(EventType::PenDown, 10, 10));
    advance(0.05);  // the pen drag is recognised, the tap still possible
    EXPECT_TRUE(handedOut.empty());
    add(pen(EventType::PenUp, 12, 10));
    // A recognised drag has to wait as long as the tap is possible. The lift 2 pixels away
    // completes the tap, which then takes precedence.
    EXPECT_EQ(handedOut, (Log{"1 TapPen: PenDown", "3 TapPen: PenUp"}));
}

// Stands outside the fixture, which would install a timer service. Building a parser without one
// works; the exception comes with the first event that begins an interaction.
TEST(Parser, ANewInteractionNeedsTheTimerService)
{
    akSupport::CallInfo empty;
    akSupport::setCallInfoFunc([&]() -> akSupport::CallInfo& { return empty; });
    Parser parser;
    EXPECT_THROW(parser.add(*mouse(EventType::MouseButtonPress, 0, 0)), std::logic_error);
    // The installed function refers to a local variable, so it has to be removed before that
    // variable goes out of scope.
    akSupport::setCallInfoFunc(nullptr);
}

}  // namespace
