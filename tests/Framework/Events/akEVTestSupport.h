// What the event tests share: events made in one line, a display density
// whose moving threshold is a whole number of pixels, and the call
// information with a timer service in virtual time.
#pragma once

#include <initializer_list>
#include <string>

#include "Framework/Events/akEVMouseEvent.h"
#include "Framework/Events/akEVPenEvent.h"
#include "Framework/Events/akEVTouchEvent.h"
#include "Framework/Events/akEVVirtualTimers.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Support/akSupportDisplayUnits.h"

namespace akEVTest {

using akEV::EventType;
using akEV::TouchPhase;

constexpr TouchPhase kBegan = TouchPhase::TouchBegan;
constexpr TouchPhase kMoved = TouchPhase::TouchMoved;
constexpr TouchPhase kStill = TouchPhase::TouchStationary;
constexpr TouchPhase kEnded = TouchPhase::TouchEnded;
constexpr TouchPhase kCancelled = TouchPhase::TouchCancelled;

struct TouchSpec {
    int id;
    int x;
    int y;
    TouchPhase phase;
    double timestamp = 0;
};

/// A touch event of the given fingers; each touch's previous position is its position.
inline vx::Reference<akEV::TouchEvent> touches(std::initializer_list<TouchSpec> specs)
{
    akEV::TouchMap map;
    for (const TouchSpec& s : specs)
        map[s.id] = new akEV::Touch(s.id, {s.x, s.y}, {s.x, s.y}, 1, s.phase, s.timestamp);
    return new akEV::TouchEvent(map);
}

/// A mouse event of button 1; the mask is what a single button leaves held.
inline vx::Reference<akEV::MouseEvent> mouse(EventType type, int x, int y, int button = 1)
{
    const int mask = type == EventType::MouseButtonRelease || type == EventType::MouseMotion ? 0 : button;
    return new akEV::MouseEvent(type, button, mask, 0, 1, {x, y});
}

inline vx::Reference<akEV::PenEvent> pen(EventType type, int x, int y)
{
    return new akEV::PenEvent(type, {x, y}, 0.0, 0.5f, false);
}

/// A short name of an event for logs of what was handed out: the mouse and
/// pen types by name, a touch event as "T" and one letter per touch phase in
/// id order (Began, Moved, Stationary, Ended, Cancelled), with "*" when it
/// is marked as a logical start.
inline std::string describe(const akEV::Event& event)
{
    if (event.getType() != EventType::ScreenTouch)
        return akEV::asString(event.getType()).asChar();
    const auto& touchEvent = static_cast<const akEV::TouchEvent&>(event);
    std::string text = "T";
    for (const auto& entry : touchEvent.getTouches())
        text += "BMSEC"[int(entry.second->getPhase())];
    return touchEvent.isLogicalInteractionStart() ? text + "*" : text;
}

/// Sets a display density of 160 pixels per inch, whose moving threshold is
/// exactly 12 pixels, for the life of the object.
struct Threshold12 {
    Threshold12() { akSupport::setDisplayDPI(160); }
    ~Threshold12() { akSupport::setDisplayDPI(132); }
    static constexpr int kPixels = 12;
};

/// Installs a call information that holds a virtual-time timer service.
struct VirtualTimeServices {
    akSupport::CallInfo info;
    akEV::VirtualTimers timers;

    VirtualTimeServices()
    {
        info.add<akEV::Timers>(&timers);
        akSupport::setCallInfoFunc([this]() -> akSupport::CallInfo& { return info; });
    }
    ~VirtualTimeServices() { akSupport::setCallInfoFunc(nullptr); }
};

}  // namespace akEVTest
