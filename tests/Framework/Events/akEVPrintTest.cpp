/*
 * Compares the printed form of events with exact text, captured from standard output. Printing
 * depends on a debug channel that the fixture turns on before each test and off afterwards. The
 * expected strings also fix the line ends: mouse, key, wheel and touch events finish their line, a
 * pen event does not.
 */
#include "Framework/Events/akEVPrint.h"

#include "Framework/Events/akEVKeyEvent.h"
#include "Framework/Events/akEVWheelEvent.h"
#include "Framework/Support/akSupportDebug.h"

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "Framework/Events/akEVTestSupport.h"

using namespace akEVTest;

namespace {

class EventPrint : public ::testing::Test {
protected:
    void SetUp() override { akSupport::Debug::getInstance().enable(akSupport::kDebugEvents); }
    void TearDown() override { akSupport::Debug::getInstance().disable(akSupport::kDebugEvents); }

    // Capturing starts and ends within one call, as GoogleTest allows one capture of standard
    // output at a time. An empty result means that nothing was printed.
    static std::string printed(const akEV::Event& event)
    {
        testing::internal::CaptureStdout();
        akEV::print(event);
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(EventPrint, MouseKeyAndWheelEventsEndTheirLine)
{
    // The masks are written out as names: the button mask 3 has bits 1 and 2 set and gives
    // ButtonLeft,ButtonRight.
    EXPECT_EQ(printed(akEV::MouseEvent(EventType::MouseButtonPress, 1, 3, 1, 2, {3, -4})),
              "MouseEvent:  type: MouseButtonPress  button: ButtonLeft  buttons: ButtonLeft,ButtonRight"
              "  modifiers: Shift  clickCount: 2  pos: (3,-4)\n");
    EXPECT_EQ(printed(akEV::KeyEvent(EventType::KeyRelease, akEV::KeyCode::KeyQ, false, 2)),
              "KeyEvent:  type: KeyRelease  key: KeyQ  repeat: false  modifiers: Ctrl\n");
    // A repeated key press leaves no output at all, not even an empty line.
    EXPECT_EQ(printed(akEV::KeyEvent(EventType::KeyPress, akEV::KeyCode::KeyQ, true, 0)), "");
    EXPECT_EQ(printed(akEV::WheelEvent(4, 8, {1, 2}, -3)),
              "WheelEvent:  type: Wheel  modifiers: Meta  buttons: ButtonMiddle  pos: (1,2)  delta: -3\n");
}

TEST_F(EventPrint, TouchEventsPrintOneLinePerTouch)
{
    akEV::TouchMap map;
    map[1] = new akEV::Touch(1, {5, 6}, {4, 6}, 1, kMoved, 0.5);
    akEV::TouchEvent event(map);
    event.setHistoricalData(new akEV::HistoricalTouchData(2));
    char touch[64];
    // The form of %p is up to the platform, so the expected text is made with the same format from
    // the same touch object.
    std::snprintf(touch, sizeof touch, "  Touch(%p):", static_cast<const void*>(map[1].get()));
    EXPECT_EQ(printed(event), "TouchEvent:\n  historical events: 2\n" + std::string(touch) +
                                  "  id: 1  phase: TouchMoved  pos: (5,6)  prevPos: (4,6)  tapCount: 1"
                                  "  timestamp: 0.500000\n");
}

TEST_F(EventPrint, PenEventsListTheirSamplesAndEndNoLine)
{
    akEV::PenEvent event(EventType::PenMove, {7, 8}, 1.5, 0.25f, true);
    // Pen samples are listed one by one before the event's own fields, whereas a touch event
    // prints just the number of its historical events.
    event.setHistoricalData(new akEV::HistoricalPenData({{{1, 2}, 1.25, 0.5f}}));
    EXPECT_EQ(printed(event), "PenEvent:  historical events: 1\n     0       pos: (1,2)       timestamp: 1.250000"
                              "       pressure: 0.500000  type: PenMove  pos: (7,8)  timestamp: 1.500000"
                              "  pressure: 0.250000  erase: true");
}

TEST_F(EventPrint, NothingWhileTheChannelIsOff)
{
    // The fixture has already turned the channel on, so it must be turned off here.
    akSupport::Debug::getInstance().disable(akSupport::kDebugEvents);
    EXPECT_EQ(printed(*mouse(EventType::MouseMove, 0, 0)), "");
}

}  // namespace
