// vxOS::StopWatch, a timer that adds up the intervals it runs.

#pragma once

#include <ctime>

namespace vxOS {

class Clock;

/// Accumulates the seconds between each start and the stop that follows.
class StopWatch {
public:
    /// Reads the monotonic clock.
    StopWatch();
    /// Reads `clock`, which must outlive the stopwatch.
    explicit StopWatch(const Clock& clock);

    /// Starts an interval; an interval already running is discarded.
    void start();
    /// Adds the running interval, if any, to the total; answers the total.
    double stop();
    /// The total plus the running interval, if any.
    double check() const;
    /// Stops, answers the total and sets it to 0.
    double clear();

private:
    double running() const;

    const Clock* clock;
    double total;
    bool isRunning;
    timespec started;
};

}  // namespace vxOS
