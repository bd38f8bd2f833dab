// akEV::print, the debug print of an event.
#pragma once

namespace akEV {

class Event;

/// Prints the event piece by piece on the debug channel "Events", only while
/// it is enabled; each piece follows the current debug indent. Key repeats
/// are not printed.
void print(const Event& event);

}  // namespace akEV
