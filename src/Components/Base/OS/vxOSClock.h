// vxOS::Clock, the time source a stopwatch reads.
#pragma once

#include <ctime>

namespace vxOS {

/// Where a stopwatch reads the present moment. The monotonic clock serves
/// everything by default; a host that runs in virtual time (tests, headless
/// hosts) supplies its own, so that timing rules hold without sleeping.
class Clock {
public:
    virtual ~Clock() = default;
    virtual timespec now() const = 0;

    /// CLOCK_MONOTONIC: a wall-clock step (NTP, the user changing the time)
    /// would make an interval negative or huge.
    static const Clock& monotonic();
};

}  // namespace vxOS
