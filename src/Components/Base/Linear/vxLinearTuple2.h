// A plain pair of doubles: a viewport origin or size, a width and height.
#pragma once

#include "Components/Base/Linear/vxLinearPoint.h"

namespace vxLinear {

struct Tuple2 {
    double mFirst = 0.0, mSecond = 0.0;

    static const Tuple2 zero;

    constexpr Tuple2() = default;
    constexpr Tuple2(double first, double second) : mFirst(first), mSecond(second) {}
    explicit constexpr Tuple2(const Point2& p) : mFirst(p.mX), mSecond(p.mY) {}
    explicit constexpr Tuple2(const Vector2& v) : mFirst(v.mX), mSecond(v.mY) {}

    void set(double first, double second)
    {
        mFirst = first;
        mSecond = second;
    }
    void get(double& first, double& second) const
    {
        first = mFirst;
        second = mSecond;
    }
    Point2 asPoint2() const { return Point2(mFirst, mSecond); }

    bool operator==(const Tuple2& o) const { return mFirst == o.mFirst && mSecond == o.mSecond; }
};

inline constexpr Tuple2 Tuple2::zero{0.0, 0.0};

/// The Euclidean distance of the two pairs taken as points.
inline double distance(const Tuple2& a, const Tuple2& b)
{
    return (a.asPoint2() - b.asPoint2()).length();
}

}  // namespace vxLinear
