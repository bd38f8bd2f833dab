// vxOS::StopWatch, a timer that adds up the intervals it runs.

#pragma once

#include <ctime>

namespace vxOS {

/// Accumulates the seconds between each start and the stop that follows.
class StopWatch {
public:
    StopWatch();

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

    double total;
    bool isRunning;
    timespec started;
};

}  // namespace vxOS
