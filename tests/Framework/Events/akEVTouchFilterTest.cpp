/*
 * Feeds hand-made touch and mouse events to the one-finger and two-finger drag filters and checks
 * the state after them: 1 for a start, 2 for a continued drag, 3 for its end and 0 for an event
 * that is no part of one. Each test sends its events to a single filter, so their order matters.
 * The two-finger filter is also checked by the text it prints while event debugging is on.
 */
#include "Framework/Events/akEVDblDragTouchFilter.h"
#include "Framework/Events/akEVDragTouchFilter.h"

#include "Framework/Support/akSupportDebug.h"

#include <gtest/gtest.h>

#include "Framework/Events/akEVTestSupport.h"

using namespace akEVTest;

namespace {

TEST(DragTouchFilter, FollowsOneFingerFromItsBeginningToItsEnd)
{
    akEV::DragTouchFilter filter;
    filter.event(*touches({{4, 0, 0, kMoved}}));  // not a beginning: forgotten
    EXPECT_EQ(filter.getState(), 0);
    EXPECT_FALSE(filter.getTouch());
    filter.event(*touches({{4, 0, 0, kBegan}, {5, 0, 0, kBegan}}));  // two fingers
    EXPECT_EQ(filter.getState(), 0);

    filter.event(*touches({{4, 1, 1, kBegan}}));
    EXPECT_EQ(filter.getState(), 1);
    filter.event(*touches({{4, 9, 1, kMoved}, {5, 0, 0, kBegan}}));
    EXPECT_EQ(filter.getState(), 2);
    EXPECT_EQ(filter.getTouch()->getPosition(), (akEV::Point{9, 1}));
    filter.event(*mouse(EventType::MouseMove, 0, 0));  // reads 0, keeps the finger
    EXPECT_EQ(filter.getState(), 0);
    // A moved phase cannot start a drag, as the first event showed, so reading 2 here proves that
    // the filter still held finger 4.
    filter.event(*touches({{4, 9, 2, kMoved}}));
    EXPECT_EQ(filter.getState(), 2);
    filter.event(*touches({{4, 9, 3, kEnded}}));
    EXPECT_EQ(filter.getState(), 3);
    EXPECT_EQ(filter.getTouch()->getPhase(), kEnded);

    filter.event(*touches({{6, 0, 0, kBegan}}));  // finished: ignored until reset
    EXPECT_EQ(filter.getState(), 0);
    filter.event(*touches({{6, 0, 0, kBegan}}));
    EXPECT_EQ(filter.getState(), 0);
    filter.reset();
    EXPECT_FALSE(filter.getTouch());
    filter.event(*touches({{6, 0, 0, kBegan}}));
    EXPECT_EQ(filter.getState(), 1);
}

TEST(DragTouchFilter, ATrackedFingerMissingFromAnEventHasEnded)
{
    akEV::DragTouchFilter filter;
    filter.event(*touches({{0, 0, 0, kBegan}}));
    // Finger 0 is simply absent: state 3 comes without an ended phase, and finger 1's beginning
    // does not count as a new drag.
    filter.event(*touches({{1, 0, 0, kBegan}}));
    EXPECT_EQ(filter.getState(), 3);
}

class DblDragTouchFilterTest : public ::testing::Test {
protected:
    void SetUp() override { akSupport::Debug::getInstance().enable(akSupport::kDebugEvents); }
    // The debug flag sits on a shared instance and would outlast the test without this.
    void TearDown() override { akSupport::Debug::getInstance().disable(akSupport::kDebugEvents); }

    std::string feed(const akEV::Event& event)
    {
        testing::internal::CaptureStdout();
        filter.event(event);
        return testing::internal::GetCapturedStdout();
    }

    akEV::DblDragTouchFilter filter;
};

TEST_F(DblDragTouchFilterTest, FollowsTwoFingersWhateverTheirPhases)
{
    EXPECT_EQ(feed(*touches({{0, 0, 0, kBegan}})), "DblDragTouchFilter Invalid\n");
    EXPECT_EQ(filter.getState(), 0);
    EXPECT_FALSE(filter.getTouch1());

    // The event lists 7 before 3, yet the first touch is 3: the pair goes by ID, not by place in
    // the event.
    EXPECT_EQ(feed(*touches({{7, 5, 5, kMoved}, {3, 1, 1, kStill}})), "DblDragTouchFilter Started\n");
    EXPECT_EQ(filter.getState(), 1);
    EXPECT_EQ(filter.getTouch1()->getID(), 3);
    EXPECT_EQ(filter.getTouch2()->getID(), 7);
    EXPECT_EQ(feed(*touches({{7, 6, 5, kMoved}, {3, 1, 1, kStill}})), "");
    EXPECT_EQ(filter.getState(), 2);
    EXPECT_EQ(filter.getTouch2()->getPosition(), (akEV::Point{6, 5}));

    EXPECT_EQ(feed(*touches({{7, 6, 5, kCancelled}, {3, 1, 1, kStill}})), "DblDragTouchFilter Ended\n");
    EXPECT_EQ(filter.getState(), 3);
    // The event after the end prints Done and drops the touches; the next pair is ignored
    // silently, until reset.
    EXPECT_EQ(feed(*touches({{3, 1, 1, kMoved}})), "DblDragTouchFilter Done\n");
    EXPECT_EQ(filter.getState(), 0);
    EXPECT_FALSE(filter.getTouch1());
    EXPECT_EQ(feed(*touches({{0, 1, 1, kBegan}, {1, 1, 1, kBegan}})), "");
    EXPECT_EQ(filter.getState(), 0);

    filter.reset();
    EXPECT_EQ(feed(*touches({{0, 1, 1, kBegan}, {1, 1, 1, kBegan}})), "DblDragTouchFilter Started\n");
}

}  // namespace
