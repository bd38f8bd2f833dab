// Intervals, rectangles and boxes: the engine's bounding boxes.
//
// A range whose min x is greater than its max x is unbounded: it stands for
// the whole line, plane or space, contains every point, has size −1 on every
// axis, and stays unbounded when points are included. Only the x axis decides
// this (a box with min y > max y but ordered x is bounded, of negative
// height). To gather a bounding box, start unbounded (the default), enter the
// first item with set and every later one with include. set never orders its
// arguments.
#pragma once

#include "Components/Base/Linear/vxLinearPoint.h"

namespace vxLinear {

struct Range1d {
    double mMin = 1.0, mMax = 0.0;

    /// Unbounded.
    constexpr Range1d() = default;
    constexpr Range1d(double min, double max) : mMin(min), mMax(max) {}

    bool isUnbounded() const { return mMin > mMax; }
    void setUnbounded()
    {
        mMin = 1.0;
        mMax = 0.0;
    }
    void set(double min, double max)
    {
        mMin = min;
        mMax = max;
    }
    void set(double x) { mMin = mMax = x; }
    /// max − min, or −1 when unbounded.
    double size() const { return isUnbounded() ? -1.0 : mMax - mMin; }
    void include(double x);
    /// True when unbounded or min − tol <= x <= max + tol.
    bool contains(double x, double tol) const;

    bool operator==(const Range1d& o) const { return mMin == o.mMin && mMax == o.mMax; }
};

struct Range2d {
    double mMin[2] = {1.0, 1.0};
    double mMax[2] = {0.0, 0.0};

    /// min (0, 0), max (1, 1).
    static const Range2d unitSquare;

    /// Unbounded.
    constexpr Range2d() = default;
    constexpr Range2d(double minX, double minY, double maxX, double maxY) : mMin{minX, minY}, mMax{maxX, maxY} {}

    bool isUnbounded() const { return mMin[0] > mMax[0]; }
    void setUnbounded() { *this = Range2d(); }
    /// min = max = p, given as x, y.
    void set(const double p[2]);
    /// Widens each axis to p; an unbounded range stays unbounded.
    void include(const double p[2]);
    /// The centre, computed even when unbounded (then (0.5, 0.5)).
    Point2 mid() const;
    /// The extents, or (−1, −1) when unbounded.
    Point2 size() const;
    /// Intersects with other, an unbounded range being the whole plane. For
    /// rectangles that do not overlap the result has min > max on a
    /// separating axis: unbounded when that is x, of negative height when y.
    void clipTo(const Range2d& other);
    bool contains(const Point2& p, double tol) const;

    bool operator==(const Range2d& o) const;
};

struct Range3d {
    double mMin[3] = {1.0, 1.0, 1.0};
    double mMax[3] = {0.0, 0.0, 0.0};

    /// Unbounded.
    constexpr Range3d() = default;
    constexpr Range3d(const Point& min, const Point& max) : mMin{min.mX, min.mY, min.mZ}, mMax{max.mX, max.mY, max.mZ}
    {
    }

    bool isUnbounded() const { return mMin[0] > mMax[0]; }
    void setUnbounded() { *this = Range3d(); }
    /// min = the first point, max = the second, each given as x, y, z.
    void set(const double min[3], const double max[3]);
    /// min = max = p.
    void set(const double p[3]);
    /// The extents as a vector, or (−1, −1, −1) when unbounded.
    Vector size() const;
    /// Widens each axis to p; an unbounded range stays unbounded.
    void include(const double p[3]);
    /// The union; unbounded when either is.
    void include(const Range3d& other);

    Point min() const { return Point(mMin[0], mMin[1], mMin[2]); }
    Point max() const { return Point(mMax[0], mMax[1], mMax[2]); }

    bool operator==(const Range3d& o) const;
};

inline constexpr Range2d Range2d::unitSquare{0.0, 0.0, 1.0, 1.0};

}  // namespace vxLinear
