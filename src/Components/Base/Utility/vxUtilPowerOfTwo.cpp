/*
 * Rounds up by doubling from 1; the test compares a number with its own rounded value.
 */
#include "Components/Base/Utility/vxUtilPowerOfTwo.h"

#include <climits>

namespace vxUtil {

int ceilPowerOfTwo(int n)
{
    if (n > (1 << 30))
        return INT_MAX;
    int power = 1;
    while (power < n)
        power <<= 1;
    return power;
}

bool isPowerOfTwo(int n)
{
    return n == ceilPowerOfTwo(n);
}

}  // namespace vxUtil
