/*
 * Sends short runs of touch events through a TouchState and checks what it remembers between them:
 * the fingers down, where each was first seen and when it was last seen. Movement is judged
 * against the first sightings, which start afresh when a finger joins.
 */
#include "Framework/Events/akEVTouchState.h"

#include <gtest/gtest.h>

#include "Framework/Events/akEVTestSupport.h"

using namespace akEVTest;

namespace {

TEST(TouchState, RefusesEventsThatAreNotTouches)
{
    akEV::TouchState state;
    EXPECT_FALSE(state.event(*mouse(EventType::MouseButtonPress, 0, 0)));
    EXPECT_EQ(state.fingers(), 0);
    EXPECT_FALSE(state.isInteractionStart());
}

TEST(TouchState, MovedMeansStrictlyBeyondTheThresholdFromTheFirstSighting)
{
    Threshold12 threshold;
    // The distance is a straight line: (8, 8) gives 11.3 and stays within 12, while (8, 9) gives
    // 12.04 and is beyond it.
    const struct {
        int x, y;
        bool moved;
    } cases[] = {{12, 0, false}, {13, 0, true}, {0, -12, false}, {8, 8, false}, {8, 9, true}};
    for (const auto& c : cases) {
        akEV::TouchState state;
        state.event(*touches({{0, 100, 100, kBegan}}));
        // The halfway event splits the path, so 13 arrives as steps of 6 and 7; only a distance
        // taken from the first sighting exceeds 12.
        state.event(*touches({{0, 100 + c.x / 2, 100 + c.y / 2, kMoved}}));
        state.event(*touches({{0, 100 + c.x, 100 + c.y, kMoved}}));
        EXPECT_EQ(state.anyMoved(), c.moved) << c.x << "," << c.y;
        EXPECT_EQ(state.hasMoved(*state.currentTouches().find(0)->second), c.moved);
    }
}

TEST(TouchState, AFingerJoiningRestartsEveryFirstSighting)
{
    Threshold12 threshold;
    akEV::TouchState state;
    EXPECT_TRUE(state.event(*touches({{0, 0, 0, kBegan}})));
    EXPECT_TRUE(state.isInteractionStart());
    state.event(*touches({{0, 10, 0, kMoved}}));
    EXPECT_FALSE(state.anyMoved());

    // A second finger joins: both are measured from here on.
    state.event(*touches({{0, 10, 0, kStill}, {1, 50, 50, kBegan}}));
    EXPECT_FALSE(state.isInteractionStart());
    EXPECT_EQ(state.fingers(), 2);
    EXPECT_EQ(state.firstTouches().find(0)->second->getPosition(), (akEV::Point{10, 0}));
    state.event(*touches({{0, 20, 0, kMoved}, {1, 50, 50, kStill}}));
    EXPECT_FALSE(state.anyMoved());  // 10 pixels from the joining, 20 from the start
    // 23 - 10 = 13, just past the threshold.
    state.event(*touches({{0, 23, 0, kMoved}, {1, 50, 50, kStill}}));
    EXPECT_TRUE(state.anyMoved());

    // The first finger leaves: it drops out of the first sightings.
    state.event(*touches({{1, 50, 50, kMoved}}));
    EXPECT_EQ(state.firstTouches().size(), 1);
    state.event(*touches({{1, 50, 50, kEnded}}));
    EXPECT_TRUE(state.isInteractionEnd());
}

TEST(TouchState, IntervalIsTheTimeSinceTheTouchsPreviousEvent)
{
    akEV::TouchState state;
    state.event(*touches({{0, 0, 0, kBegan, 1.0}}));
    // Finger 0 was last seen at 1.0, so its interval is 0.25; finger 1 has no earlier event and
    // gets 0.
    state.event(*touches({{0, 0, 0, kMoved, 1.25}, {1, 0, 0, kBegan, 1.25}}));
    EXPECT_EQ(state.getInterval(*state.currentTouches().find(0)->second), 0.25);
    EXPECT_EQ(state.getInterval(*state.currentTouches().find(1)->second), 0.0);
}

}  // namespace
