// The free functions on points, vectors and normals: products, distances,
// projections, angles, interpolation, barycentric solves, circumcentre and
// centroid, dominant axis. Angles are in radians.
#pragma once

#include "Components/Base/Linear/vxLinearPoint.h"
#include "Components/Base/Linear/vxLinearPointFlt.h"

namespace vxLinear {

/// The midpoint of p and q.
inline Point combine(const Point& p, const Point& q)
{
    return Point((p.mX + q.mX) * 0.5, (p.mY + q.mY) * 0.5, (p.mZ + q.mZ) * 0.5);
}
/// a·p + b·q, coordinate by coordinate.
inline Point combine(double a, const Point& p, double b, const Point& q)
{
    return Point(a * p.mX + b * q.mX, a * p.mY + b * q.mY, a * p.mZ + b * q.mZ);
}

/// The right-handed cross product; a normal's validity flag plays no part.
inline Vector cross(const Vector& a, const Vector& b)
{
    return Vector(a.mY * b.mZ - a.mZ * b.mY, a.mZ * b.mX - a.mX * b.mZ, a.mX * b.mY - a.mY * b.mX);
}
inline Vector cross(const Normal& a, const Normal& b)
{
    return cross(a.asVector(), b.asVector());
}
inline Vector cross(const Normal& a, const Vector& b)
{
    return cross(a.asVector(), b);
}
inline Vector cross(const Vector& a, const Normal& b)
{
    return cross(a, b.asVector());
}
inline VectorFlt cross(const VectorFlt& a, const VectorFlt& b)
{
    return VectorFlt(a.mY * b.mZ - a.mZ * b.mY, a.mZ * b.mX - a.mX * b.mZ, a.mX * b.mY - a.mY * b.mX);
}

inline double distance(const Point& p, const Point& q)
{
    return (p - q).length();
}
inline double distance(const Point2& p, const Point2& q)
{
    return (p - q).length();
}
inline float distance(const PointFlt& p, const PointFlt& q)
{
    return (p - q).length();
}
inline float distance2(const PointFlt& p, const PointFlt& q)
{
    const VectorFlt d = p - q;
    return dot(d, d);
}

/// The component of v along n: n·(v · n).
inline Vector project(const Vector& v, const Normal& n)
{
    return n * dot(v, n);
}

/// The angle between two normals in [0, π]; rounding never gives a NaN.
double angle(const Normal& a, const Normal& b);

/// (1 − t)·p + t·q.
inline Point interpolate(const Point& p, const Point& q, double t)
{
    return combine(1.0 - t, p, t, q);
}
inline Point2Flt interpolate(const Point2Flt& p, const Point2Flt& q, float t)
{
    return Point2Flt((1.0f - t) * p.mX + t * q.mX, (1.0f - t) * p.mY + t * q.mY);
}

/// True when every coordinate differs by strictly less than tol.
bool equivalent(const Vector2& a, const Vector2& b, double tol);
bool equivalent(const Point2& a, const Point2& b, double tol);
bool equivalent(const PointFlt& a, const PointFlt& b, float tol);

/// Solves p − o = s·(a − o) + t·(b − o) for s and t, o being the corner.
/// False, with s and t untouched, when the triangle is degenerate
/// (|determinant| < epsilonTol).
bool bary(const Point2& a, const Point2& b, const Point2& o, const Point2& p, double& s, double& t);
/// Solves p = s·u + t·v, the points taken as vectors from the origin.
bool bary(const Point2& u, const Point2& v, const Point2& p, double& s, double& t);

/// The centre of the circle through a, b and c. False, with out untouched,
/// when twice the triangle's signed area is below tol in magnitude, or zero.
bool circumcenter(const Point2& a, const Point2& b, const Point2& c, Point2& out, double tol);

/// The area centroid of the closed polygon points[0 .. n−1], either
/// orientation. False when n < 1 or the signed area is exactly zero; out is
/// then meaningless.
bool centroid(int n, const Point2* points, Point2& out);

inline double toRadians(double degrees)
{
    return degrees * 0.017453292519943295;
}

/// The signed angle in [−π, π] that turns a onto b, counter-clockwise
/// positive; opposite vectors give +π and a zero vector 0.
double signedAngle(const Vector2& a, const Vector2& b);

/// The angle of n in the frame of the two axes, atan2(n·yAxis, n·xAxis), in
/// [−π, π], or in [0, 2π) when wrap is set; 0 for an invalid n.
double unitCircleRotation(const Normal& n, const Normal& xAxis, const Normal& yAxis, bool wrap);

/// True when both are valid and |a · b| >= threshold.
bool isParallel(const Normal& a, const Normal& b, double threshold);

/// The index of the coordinate of largest magnitude. x wins only when strictly
/// larger than both others, y wins ties with z; the zero vector gives 1.
int dominantDimension(const Vector& v);
/// The unit normal along the dominant coordinate, with its sign; invalid for
/// the zero vector.
Normal dominantAxisSigned(const Vector& v);

}  // namespace vxLinear
