#include "Components/Base/OS/vxOSStopWatch.h"

#include "Components/Base/OS/vxOSClock.h"

namespace vxOS {

StopWatch::StopWatch() : StopWatch(Clock::monotonic()) {}

StopWatch::StopWatch(const Clock& clock) : clock(&clock), total(0.0), isRunning(false), started{} {}

void StopWatch::start()
{
    started = clock->now();
    isRunning = true;
}

double StopWatch::stop()
{
    if (isRunning) {
        total += running();
        isRunning = false;
    }
    return total;
}

double StopWatch::check() const
{
    return isRunning ? total + running() : total;
}

double StopWatch::clear()
{
    double before = stop();
    total = 0.0;
    return before;
}

double StopWatch::running() const
{
    // Whole nanoseconds first: summing seconds and a negative fraction would
    // round, so equal intervals would read differently at different times.
    const timespec end = clock->now();
    const long long nanoseconds =
        (long long)(end.tv_sec - started.tv_sec) * 1000000000LL + (end.tv_nsec - started.tv_nsec);
    return double(nanoseconds) / 1e9;
}

}  // namespace vxOS
