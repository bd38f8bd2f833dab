/*
 * Treats each dimension of an integer rectangle as a half-open interval, to test, limit, wrap or
 * extend it.
 */
#include "Components/Base/Utility/vxUtilIntRange2d.h"

#include <algorithm>

namespace vxUtil {

bool IntRange2d::contains(int dim, int v) const
{
    return origin[dim] <= v && v < origin[dim] + size[dim];
}

int IntRange2d::clamp(int dim, int v) const
{
    if (v < origin[dim])
        return origin[dim];
    if (v >= origin[dim] + size[dim])
        return origin[dim] + size[dim] - 1;
    return v;
}

int IntRange2d::wrap(int dim, int v) const
{
    const int n = size[dim];
    if (n <= 0)
        return origin[dim];
    // Fully periodic, so that positions far before the origin land inside too.
    const long long offset = (static_cast<long long>(v) - origin[dim]) % n;
    // The remainder takes the sign of the dividend: with origin 0 and size 10, v = -3 gives -3,
    // then 7.
    return origin[dim] + static_cast<int>(offset < 0 ? offset + n : offset);
}

void IntRange2d::include(const IntRange2d& other)
{
    for (int dim = 0; dim < 2; ++dim) {
        const int low = std::min(origin[dim], other.origin[dim]);
        // An empty rectangle still counts with its origin: (0, 0, 0, 0) including (5, 5, 2, 2)
        // becomes (0, 0, 7, 7).
        const int high = std::max(origin[dim] + size[dim], other.origin[dim] + other.size[dim]);
        origin[dim] = low;
        size[dim] = high - low;
    }
}

}  // namespace vxUtil
