/*
 * Grows, intersects, measures and compares ranges of one to three axes. include, size, contains
 * and clipTo settle the unbounded case first, since its stored limits are markers and not
 * coordinates; set, mid and the comparisons take the limits as they stand.
 */
#include "Components/Base/Linear/vxLinearRange.h"

#include <algorithm>

namespace vxLinear {

void Range1d::include(double x)
{
    if (isUnbounded())
        return;
    // A NaN fails both comparisons and leaves the range as it was.
    if (x < mMin)
        mMin = x;
    if (x > mMax)
        mMax = x;
}

bool Range1d::contains(double x, double tol) const
{
    return isUnbounded() || (mMin - tol <= x && x <= mMax + tol);
}

void Range2d::set(const double p[2])
{
    for (int i = 0; i < 2; ++i)
        mMin[i] = mMax[i] = p[i];
}

void Range2d::include(const double p[2])
{
    if (isUnbounded())
        return;
    for (int i = 0; i < 2; ++i) {
        if (p[i] < mMin[i])
            mMin[i] = p[i];
        if (p[i] > mMax[i])
            mMax[i] = p[i];
    }
}

Point2 Range2d::mid() const
{
    return Point2((mMin[0] + mMax[0]) * 0.5, (mMin[1] + mMax[1]) * 0.5);
}

Point2 Range2d::size() const
{
    if (isUnbounded())
        return Point2(-1.0, -1.0);
    return Point2(mMax[0] - mMin[0], mMax[1] - mMin[1]);
}

void Range2d::clipTo(const Range2d& other)
{
    if (other.isUnbounded())
        return;
    // Without this case the markers would mix into the result: default limits 1 and 0 clipped to
    // [2, 5] would give min 2 and max 0.
    if (isUnbounded()) {
        *this = other;
        return;
    }
    // On each axis the larger min and the smaller max remain: [0, 4] clipped to [3, 9] becomes [3,
    // 4].
    for (int i = 0; i < 2; ++i) {
        mMin[i] = std::max(mMin[i], other.mMin[i]);
        mMax[i] = std::min(mMax[i], other.mMax[i]);
    }
}

bool Range2d::contains(const Point2& p, double tol) const
{
    return isUnbounded() ||
           (mMin[0] - tol <= p.mX && p.mX <= mMax[0] + tol && mMin[1] - tol <= p.mY && p.mY <= mMax[1] + tol);
}

bool Range2d::operator==(const Range2d& o) const
{
    // Compares the stored limits, so two unbounded ranges with different limits are not equal.
    return std::equal(mMin, mMin + 2, o.mMin) && std::equal(mMax, mMax + 2, o.mMax);
}

void Range3d::set(const double min[3], const double max[3])
{
    for (int i = 0; i < 3; ++i) {
        mMin[i] = min[i];
        mMax[i] = max[i];
    }
}

void Range3d::set(const double p[3])
{
    set(p, p);
}

Vector Range3d::size() const
{
    if (isUnbounded())
        return Vector(-1.0, -1.0, -1.0);
    return Vector(mMax[0] - mMin[0], mMax[1] - mMin[1], mMax[2] - mMin[2]);
}

void Range3d::include(const double p[3])
{
    if (isUnbounded())
        return;
    for (int i = 0; i < 3; ++i) {
        if (p[i] < mMin[i])
            mMin[i] = p[i];
        if (p[i] > mMax[i])
            mMax[i] = p[i];
    }
}

void Range3d::include(const Range3d& other)
{
    // Tested first because the union with all of space is all of space, whatever this box holds.
    if (other.isUnbounded()) {
        setUnbounded();
        return;
    }
    if (isUnbounded())
        return;
    for (int i = 0; i < 3; ++i) {
        mMin[i] = std::min(mMin[i], other.mMin[i]);
        mMax[i] = std::max(mMax[i], other.mMax[i]);
    }
}

bool Range3d::operator==(const Range3d& o) const
{
    return std::equal(mMin, mMin + 3, o.mMin) && std::equal(mMax, mMax + 3, o.mMax);
}

}  // namespace vxLinear
