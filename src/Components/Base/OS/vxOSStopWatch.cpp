#include "Components/Base/OS/vxOSStopWatch.h"

namespace vxOS {

namespace {

// A steady clock: a wall-clock step (NTP, the user changing the time) would
// make an interval negative or huge.
timespec now()
{
    timespec time;
    clock_gettime(CLOCK_MONOTONIC, &time);
    return time;
}

}  // namespace

StopWatch::StopWatch() : total(0.0), isRunning(false), started{} {}

void StopWatch::start()
{
    started = now();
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
    timespec end = now();
    return double(end.tv_sec - started.tv_sec) + double(end.tv_nsec - started.tv_nsec) / 1e9;
}

}  // namespace vxOS
