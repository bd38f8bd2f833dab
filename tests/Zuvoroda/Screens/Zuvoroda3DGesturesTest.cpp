/*
 * Feeds lists of touch points straight into the recognisers and checks which handler calls come
 * out, in what order and with what values. Each list holds the fingers down at that moment: an
 * empty one lifts them, and a second argument of true cancels them. A recorder takes the calls, so
 * a test first compares names with states and then reads single gestures by index. The recognisers
 * keep state between updates, so a step means something only after the steps before it.
 */
#include "Zuvoroda/Screens/Zuvoroda3DGestures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace gesturestest {

/// One handler call as the viewer would see it.
struct Call {
    std::string recogniser;
    MViewGesture gesture;
};

// Keeps gestures by value, so a test reads them as they were at the call, whatever later happens
// to the object passed by reference.
struct Recorder : Zuvoroda3DGestureHandler {
    std::vector<Call> calls;
    void onOneFingerPanGesture(MViewGesture& g) override { calls.push_back({"oneFingerPan", g}); }
    void onRotationGesture(MViewGesture& g) override { calls.push_back({"rotation", g}); }
    void onPinchGesture(MViewGesture& g) override { calls.push_back({"pinch", g}); }
    void onPanGesture(MViewGesture& g) override { calls.push_back({"pan", g}); }
    void onTapGesture(MViewGesture& g) override { calls.push_back({"tap", g}); }

    // Joins each recogniser with its numeric state in the same form as at(), so one expectation
    // compares a whole sequence.
    std::vector<std::string> names() const
    {
        std::vector<std::string> found;
        for (const Call& call : calls)
            found.push_back(call.recogniser + ":" + std::to_string(call.gesture.state));
        return found;
    }
};

}  // namespace gesturestest

namespace {

/// Two fingers `spread` apart about (200, 200), turned by `angle`.
QList<QPointF> fingers(double spread, double angle = 0, QPointF shift = {})
{
    // With spread 100 the fingers are at (150, 200) and (250, 200); a quarter turn puts them at
    // (200, 150) and (200, 250). The middle moves only by `shift`, so a turn or a change of spread
    // holds no pan.
    const QPointF half(std::cos(angle) * spread / 2, std::sin(angle) * spread / 2);
    const QPointF middle = QPointF(200, 200) + shift;
    return {middle - half, middle + half};
}

using Strings = std::vector<std::string>;
constexpr int Began = MViewGesture::Began, Changed = MViewGesture::Changed, Ended = MViewGesture::Ended;
std::string at(const char* name, int state)
{
    return std::string(name) + ":" + std::to_string(state);
}

}  // namespace

class GesturesTest : public testing::Test {
protected:
    // Must stay above `gestures`, which is built with a reference to it.
    gesturestest::Recorder recorder;
    Zuvoroda3DGestures gestures{recorder};
};

TEST_F(GesturesTest, OnlyTheTwistRefusesToRunBesideAnother)
{
    EXPECT_FALSE(Zuvoroda3DGestures::shouldRecognizeSimultaneously(Zuvoroda3DGestures::Rotation));
    for (auto other : {Zuvoroda3DGestures::OneFingerPan, Zuvoroda3DGestures::Pinch, Zuvoroda3DGestures::Pan,
                       Zuvoroda3DGestures::Tap})
        EXPECT_TRUE(Zuvoroda3DGestures::shouldRecognizeSimultaneously(other));
}

TEST_F(GesturesTest, OneFingerDragsOnceItHasMovedAndATouchThatStaysIsATap)
{
    gestures.touchesChanged({{100, 100}});
    // Five units of movement are too few for a drag, so no call is made yet.
    gestures.touchesChanged({{105, 100}});
    EXPECT_TRUE(recorder.calls.empty());
    // One update gives two calls: Began at x 110, ten units from the touch, then Changed at x 150
    // where the finger is now.
    gestures.touchesChanged({{150, 100}});
    gestures.touchesChanged({{160, 120}});
    gestures.touchesChanged({});
    EXPECT_EQ(recorder.names(), (Strings{at("oneFingerPan", Began), at("oneFingerPan", Changed),
                                         at("oneFingerPan", Changed), at("oneFingerPan", Ended)}));
    EXPECT_EQ(recorder.calls[0].gesture.location, QPointF(110, 100)) << "where it crossed the threshold";
    EXPECT_EQ(recorder.calls[1].gesture.location, QPointF(150, 100));
    EXPECT_EQ(recorder.calls[2].gesture.location, QPointF(160, 120));

    // A whole drag in one move, as a busy window hands it over, still moves.
    recorder.calls.clear();
    gestures.touchesChanged({{100, 100}});
    gestures.touchesChanged({{100, 300}});
    gestures.touchesChanged({});
    EXPECT_EQ(recorder.names(),
              (Strings{at("oneFingerPan", Began), at("oneFingerPan", Changed), at("oneFingerPan", Ended)}));
    EXPECT_EQ(recorder.calls[0].gesture.location, QPointF(100, 110));
    EXPECT_EQ(recorder.calls[1].gesture.location, QPointF(100, 300));

    recorder.calls.clear();
    gestures.touchesChanged({{100, 100}});
    // Moving by (4, 3) is a distance of 5, still short of a drag, so lifting the finger counts as
    // a tap.
    gestures.touchesChanged({{104, 103}});
    gestures.touchesChanged({});
    EXPECT_EQ(recorder.names(), Strings{at("tap", Ended)});
}

TEST_F(GesturesTest, TwoFingersPinchAndMoveTogetherEachHandingOverItsChange)
{
    gestures.touchesChanged(fingers(100));
    gestures.touchesChanged(fingers(200, 0, {30, 0}));
    // Values are changes since the last update: the spread going from 200 to 100 gives scale 0.5,
    // not 1, and the shift going from 30 to 40 gives 10. The location is the middle between the
    // fingers.
    gestures.touchesChanged(fingers(100, 0, {40, 0}));
    gestures.touchesChanged({});
    EXPECT_EQ(recorder.names(), (Strings{at("pinch", Began), at("pan", Began), at("pinch", Changed), at("pan", Changed),
                                         at("pinch", Ended), at("pan", Ended)}));
    EXPECT_DOUBLE_EQ(recorder.calls[0].gesture.scale, 2);
    EXPECT_EQ(recorder.calls[1].gesture.translation, QPointF(30, 0));
    EXPECT_DOUBLE_EQ(recorder.calls[2].gesture.scale, 0.5);
    EXPECT_EQ(recorder.calls[3].gesture.translation, QPointF(10, 0));
    EXPECT_EQ(recorder.calls[3].gesture.location, QPointF(240, 200));
}

TEST_F(GesturesTest, ATwistRunsAloneUnlessItBeganFirst)
{
    // A quarter turn in place: the twist alone, its change each time.
    gestures.touchesChanged(fingers(100));
    gestures.touchesChanged(fingers(100, std::numbers::pi / 4));
    // The second eighth of a turn again reports pi / 4, not the total of pi / 2.
    gestures.touchesChanged(fingers(100, std::numbers::pi / 2));
    EXPECT_EQ(recorder.names(), (Strings{at("rotation", Began), at("rotation", Changed)}));
    EXPECT_NEAR(recorder.calls[0].gesture.rotation, std::numbers::pi / 4, 1e-9);
    EXPECT_NEAR(recorder.calls[1].gesture.rotation, std::numbers::pi / 4, 1e-9);
    // Others join a running twist.
    gestures.touchesChanged(fingers(200, std::numbers::pi / 2));
    EXPECT_EQ(recorder.calls.back().recogniser, "pinch");
    gestures.touchesChanged({});

    // A move that runs first keeps the twist out.
    recorder.calls.clear();
    gestures.touchesChanged(fingers(100));
    gestures.touchesChanged(fingers(100, 0, {0, 40}));
    // Turns the fingers about the moved middle, so the pan is still running when the twist arrives
    // and keeps it out.
    gestures.touchesChanged(fingers(100, std::numbers::pi / 2, {0, 40}));
    for (const gesturestest::Call& call : recorder.calls)
        EXPECT_EQ(call.recogniser, "pan");
}

TEST_F(GesturesTest, ACancelEndsWhatRunsAsCancelledWithoutATap)
{
    gestures.touchesChanged({{100, 100}});
    gestures.touchesChanged({{100, 160}});
    // The same empty list without `true` would end the drag as Ended.
    gestures.touchesChanged({}, true);
    EXPECT_EQ(recorder.names(), (Strings{at("oneFingerPan", Began), at("oneFingerPan", Changed),
                                         at("oneFingerPan", MViewGesture::Cancelled)}));
}
