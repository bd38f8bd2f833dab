// Lines: Line with a unit direction (its parameter is a distance),
// ParamLine and ParamLine2 with a free direction (t = 0 at the origin, t = 1
// at the far end of a segment); the closest point and distance to a line.
#pragma once

#include "Components/Base/Linear/vxLinearPoint.h"

namespace vxLinear {

struct ParamLine;

/// An infinite line; its direction is invalid when built from a degenerate vector.
struct Line {
    Point mOrigin;
    Normal mDirection;

    Line() = default;
    Line(const Point& origin, const Normal& direction) : mOrigin(origin), mDirection(direction) {}
    Line(const Point& origin, const Vector& direction) : mOrigin(origin), mDirection(direction) {}
    /// Through p, towards q.
    Line(const Point& p, const Point& q) : mOrigin(p), mDirection(q - p) {}
    explicit Line(const ParamLine& l);

    Point eval(double t) const { return mOrigin + mDirection * t; }
};

/// origin + t·direction, the direction of any length.
struct ParamLine {
    Point mOrigin;
    Vector mDirection;

    ParamLine() = default;
    ParamLine(const Point& origin, const Vector& direction) : mOrigin(origin), mDirection(direction) {}
    /// The segment from p (t = 0) to q (t = 1).
    ParamLine(const Point& p, const Point& q) : mOrigin(p), mDirection(q - p) {}

    Point eval(double t) const { return mOrigin + mDirection * t; }
};

struct ParamLine2 {
    Point2 mOrigin;
    Vector2 mDirection;

    ParamLine2() = default;
    ParamLine2(const Point2& origin, const Vector2& direction) : mOrigin(origin), mDirection(direction) {}
    ParamLine2(const Point2& p, const Point2& q) : mOrigin(p), mDirection(q - p) {}

    Point2 eval(double t) const { return mOrigin + mDirection * t; }
};

inline Line::Line(const ParamLine& l) : mOrigin(l.mOrigin), mDirection(l.mDirection) {}

/// The distance of p from the line.
double distance(const Point& p, const Line& line);
/// The point of the line closest to p.
Point project(const Point& p, const Line& line);
/// The parameter of the point of the line closest to p; 0 when the direction
/// is too short to have one.
double projectParam(const Point& p, const ParamLine& line);
double projectParam(const Point2& p, const ParamLine2& line);

}  // namespace vxLinear
