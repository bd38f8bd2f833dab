/*
 * Supplies the default time source, one stateless object shared through Clock::monotonic that asks
 * the system anew at each reading.
 */
#include "Components/Base/OS/vxOSClock.h"

namespace vxOS {

namespace {

class MonotonicClock : public Clock {
public:
    timespec now() const override
    {
        timespec time;
        clock_gettime(CLOCK_MONOTONIC, &time);
        return time;
    }
};

}  // namespace

const Clock& Clock::monotonic()
{
    static const MonotonicClock clock;
    return clock;
}

}  // namespace vxOS
