/*
 * Feeds short sequences of mouse, touch and pen events to the gesture recognisers and checks the
 * verdicts right at the limits of time and distance. Most checks are table rows: a list of events,
 * the seconds elapsed and a string with one letter per recogniser, so a row shows which gesture
 * wins and also that the others stay out. The remaining tests drive one recogniser object through
 * several calls, because a settled verdict stays until the reset. The distance limit follows the
 * global display density, which some tests set for their own duration.
 */
#include "Framework/Events/akEVPointerGestures.h"
#include "Framework/Events/akEVTouchGestures.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Framework/Events/akEVTestSupport.h"

using namespace akEVTest;
using akEV::Events;
using akEV::Gesture;

namespace {

// One fresh recogniser of each kind, in the parser's order.
std::vector<vx::Reference<Gesture>> recognisers()
{
    // The order here fixes the meaning of each position in the expected strings, so a recogniser
    // added or moved must be matched in the rows of both tables. New objects are needed because a
    // recogniser keeps a settled verdict across calls.
    return {new akEV::ClickMouse,   new akEV::DragMouse,   new akEV::TapTouch,
            new akEV::DragTouch,    new akEV::DblTapTouch, new akEV::DblDragTouch,
            new akEV::TrplTapTouch, new akEV::DragPen,     new akEV::TapPen};
}

// The verdicts of every recogniser, one letter each: possible, recognized, failed.
std::string verdicts(const Events& events, double elapsed)
{
    std::string letters;
    // The state is used as an index into the string, so possible must be 0, recognized 1 and
    // failed 2. A mouse press alone gives "ppfffffff": the two mouse recognisers are still open
    // and the other seven have failed.
    for (const auto& recogniser : recognisers())
        letters += "prf"[recogniser->getState(events, elapsed)];
    return letters;
}

struct Case {
    const char* what;
    Events events;
    double elapsed;
    const char*
        expected;  // ClickMouse DragMouse TapTouch DragTouch DblTapTouch DblDragTouch TrplTapTouch DragPen TapPen
};

// Every contact starts at (100, 100); the moving threshold is 12 pixels.
TEST(Gestures, VerdictsAtTheTimeAndDistanceThresholds)
{
    // Has to live until the last row is judged, as its destructor sets the density to 132 pixels
    // per inch. The limit scales with the density: 12 pixels at 160 per inch are 0.075 inch.
    Threshold12 threshold;
    const auto press = mouse(EventType::MouseButtonPress, 100, 100);
    const auto began = touches({{0, 100, 100, kBegan}});
    const auto down = pen(EventType::PenDown, 100, 100);
    // The limits differ in how they treat equality. At exactly 0.2 s a held press or finger is
    // still undecided and just above it becomes a drag, while a two-finger drag is already lost at
    // exactly 0.25 s. A distance of exactly 12 pixels counts as a move for the mouse, the pen and
    // two fingers, but not for a single finger.
    const Case cases[] = {
        {"press alone", {press}, 0.0, "ppfffffff"},
        {"press held for the interval", {press}, 0.2, "ppfffffff"},
        {"press held past the interval", {press}, 0.2000001, "frfffffff"},
        {"release 3 px away", {press, mouse(EventType::MouseButtonRelease, 103, 100)}, 0.1, "rffffffff"},
        {"release one threshold away", {press, mouse(EventType::MouseButtonRelease, 112, 100)}, 0.1, "prfffffff"},
        {"move and release inside",
         {press, mouse(EventType::MouseMove, 111, 100), mouse(EventType::MouseButtonRelease, 111, 100)},
         0.1,
         "rffffffff"},
        {"release of another button", {press, mouse(EventType::MouseButtonRelease, 100, 100, 2)}, 0.1, "pffffffff"},
        {"move one threshold away", {press, mouse(EventType::MouseMove, 100, 88)}, 0.1, "frfffffff"},

        {"finger down", {began}, 0.2, "ffpppppff"},
        {"finger held past the interval", {began}, 0.2000001, "fffrfffff"},
        {"finger lifted", {began, touches({{0, 100, 100, kEnded}})}, 0.1, "ffrffffff"},
        {"finger moved one threshold", {began, touches({{0, 112, 100, kMoved}})}, 0.1, "ffpppppff"},
        {"finger moved beyond the threshold", {began, touches({{0, 113, 100, kMoved}})}, 0.1, "fffrfffff"},
        {"first event no start", {touches({{0, 100, 100, kMoved}})}, 0.0, "fffffffff"},
        {"two fingers tapped together",
         {touches({{0, 100, 100, kBegan}, {1, 150, 100, kBegan}}),
          touches({{0, 100, 100, kEnded}, {1, 150, 100, kEnded}})},
         0.1,
         "ffffrffff"},
        {"two fingers, one moves 11 px",
         {began, touches({{0, 100, 100, kStill}, {1, 150, 100, kBegan}}),
          touches({{0, 111, 100, kMoved}, {1, 150, 100, kStill}})},
         0.1,
         "ffffpppff"},
        {"two fingers, one moves one threshold within 0.25 s",
         {began, touches({{0, 100, 100, kStill}, {1, 150, 100, kBegan}}),
          touches({{0, 112, 100, kMoved}, {1, 150, 100, kStill}})},
         0.2499999,
         "fffffrfff"},
        {"two fingers, the same at 0.25 s",
         {began, touches({{0, 100, 100, kStill}, {1, 150, 100, kBegan}}),
          touches({{0, 112, 100, kMoved}, {1, 150, 100, kStill}})},
         0.25,
         "fffffffff"},
        {"a third finger",
         {began, touches({{0, 100, 100, kStill}, {1, 150, 100, kBegan}}),
          touches({{0, 100, 100, kStill}, {1, 150, 100, kStill}, {2, 200, 100, kBegan}})},
         0.1,
         "ffffffpff"},
        {"a fourth finger",
         {touches({{0, 100, 100, kBegan}, {1, 150, 100, kBegan}, {2, 200, 100, kBegan}, {3, 250, 100, kBegan}})},
         0.0,
         "fffffffff"},

        {"pen down", {down}, 0.0, "fffffffpp"},
        {"pen down a moment", {down}, 0.000001, "fffffffrp"},
        {"pen lifted at once", {down, pen(EventType::PenUp, 103, 100)}, 0.0, "ffffffffr"},
        {"pen moved one threshold", {down, pen(EventType::PenMove, 112, 100)}, 0.0, "fffffffrf"},
        {"pen held past the interval", {down}, 0.2000001, "fffffffrf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(verdicts(c.events, c.elapsed), c.expected) << c.what;
}

// At the default 132 pixels per inch the threshold is 9.9 pixels, not a whole number.
TEST(Gestures, AtTheDefaultDensityNinePixelsStayStillAndTenMove)
{
    // Relies on a density of 132 being in force, the value Threshold12 also leaves behind. No
    // whole distance equals 9.9, so 9 lies inside and 10 outside for mouse and finger alike,
    // however equality is treated.
    const auto press = mouse(EventType::MouseButtonPress, 100, 100);
    const auto began = touches({{0, 100, 100, kBegan}});
    const Case cases[] = {
        {"release 9 px away", {press, mouse(EventType::MouseButtonRelease, 109, 100)}, 0.1, "rffffffff"},
        {"release 10 px away", {press, mouse(EventType::MouseButtonRelease, 100, 90)}, 0.1, "prfffffff"},
        {"finger moved 9 px", {began, touches({{0, 109, 100, kMoved}})}, 0.1, "ffpppppff"},
        {"finger moved 10 px", {began, touches({{0, 100, 110, kMoved}})}, 0.1, "fffrfffff"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(verdicts(c.events, c.elapsed), c.expected) << c.what;
}

TEST(Gestures, TwoFingerDragStartsAtTheFirstEventWithBothFingers)
{
    Threshold12 threshold;
    // Finger 1 goes from y 100 to 115, which is 15 pixels and past the limit of 12. The first
    // event shows one finger, hence a start index of 1 and not 0.
    const Events events = {touches({{0, 100, 100, kBegan}}), touches({{0, 100, 100, kStill}, {1, 150, 100, kBegan}}),
                           touches({{0, 100, 100, kStill}, {1, 150, 115, kMoved}})};
    akEV::DblDragTouch drag;
    EXPECT_EQ(drag.getState(events, 0.1), Gesture::recognized);
    EXPECT_EQ(drag.startIndex(), 1);
    EXPECT_EQ(drag.getInteraction(), akEV::InteractionType::DblDragTouch);
    EXPECT_EQ(drag.getRecognitionInterval(), 0.25);
    drag.resetState();
    EXPECT_EQ(drag.startIndex(), 0);
}

TEST(Gestures, AVerdictHoldsUntilReset)
{
    const auto press = mouse(EventType::MouseButtonPress, 0, 0);
    akEV::ClickMouse click;
    EXPECT_EQ(click.getState({press, mouse(EventType::MouseButtonRelease, 0, 0)}, 0.1), Gesture::recognized);
    // A fresh ClickMouse fails on a touch event, so the repeated answer can only come from the
    // verdict kept by the first call.
    EXPECT_EQ(click.getState({touches({{0, 0, 0, kBegan}})}, 0.1), Gesture::recognized);
    click.resetState();
    EXPECT_EQ(click.getState({press}, 0.1), Gesture::possible);
    EXPECT_EQ(click.getState({press}, 0.3), Gesture::failed);
    // The same arguments gave possible right after the reset; now the failure at 0.3 s is what
    // holds.
    EXPECT_EQ(click.getState({press}, 0.1), Gesture::failed);
}

TEST(Gestures, StatesPrintByName)
{
    EXPECT_STREQ(akEV::asString(Gesture::possible), "possible");
    EXPECT_STREQ(akEV::asString(Gesture::recognized), "recognized");
    EXPECT_STREQ(akEV::asString(Gesture::failed), "failed");
    // The value 3 is one past the last state. The result is a null pointer, so code that prints an
    // arbitrary value has to check for it.
    EXPECT_EQ(akEV::asString(Gesture::State(3)), nullptr);
}

}  // namespace
