/*
 * Turns a millisecond count into the seconds and nanoseconds that nanosleep takes: 1500 becomes 1
 * s and 500000000 ns.
 */
#include "Components/Base/OS/vxOSSleep.h"

#include <cerrno>
#include <ctime>

namespace vxOS {

void sleep(int milliseconds)
{
    if (milliseconds <= 0)
        return;
    timespec wanted;
    wanted.tv_sec = milliseconds / 1000;
    wanted.tv_nsec = (milliseconds % 1000) * 1000000L;
    timespec left;
    while (nanosleep(&wanted, &left) != 0 && errno == EINTR)
        wanted = left;
}

}  // namespace vxOS
