/*
 * Implements the larger free functions on points, vectors and normals: angles, tolerance tests,
 * barycentric solves, polygon and circle centres, and the dominant axis. Each works only on its
 * arguments and keeps no state. Degenerate input is reported by a false result, a zero angle or an
 * invalid normal, so callers must check before using an output.
 */
#include "Components/Base/Linear/impl/vxLinear.h"

#include <algorithm>
#include <cmath>

namespace vxLinear {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Rounding can push the dot product of two unit vectors just past 1, where acos returns NaN; the
// clamp turns that into an angle of 0 or π.
double clampedAcos(double d)
{
    return std::acos(std::clamp(d, -1.0, 1.0));
}

}  // namespace

double angle(const Normal& a, const Normal& b)
{
    return clampedAcos(dot(a, b));
}

bool equivalent(const Vector2& a, const Vector2& b, double tol)
{
    return std::fabs(a.mX - b.mX) < tol && std::fabs(a.mY - b.mY) < tol;
}

bool equivalent(const Point2& a, const Point2& b, double tol)
{
    return equivalent(a.asVector2(), b.asVector2(), tol);
}

bool equivalent(const PointFlt& a, const PointFlt& b, float tol)
{
    return std::fabs(a.mX - b.mX) < tol && std::fabs(a.mY - b.mY) < tol && std::fabs(a.mZ - b.mZ) < tol;
}

bool bary(const Point2& a, const Point2& b, const Point2& o, const Point2& p, double& s, double& t)
{
    // Subtracting o moves the corner to the origin, which leaves the two-vector solve below.
    return bary((a - o).asPoint2(), (b - o).asPoint2(), (p - o).asPoint2(), s, t);
}

bool bary(const Point2& u, const Point2& v, const Point2& p, double& s, double& t)
{
    // Cramer's rule. With u = (2, 0), v = (0, 4) and p = (1, 1), det is 8, s = 4 / 8 = 0.5 and t =
    // 2 / 8 = 0.25.
    const double det = u.mX * v.mY - u.mY * v.mX;
    if (std::fabs(det) < epsilonTol)
        return false;
    s = (p.mX * v.mY - p.mY * v.mX) / det;
    t = (u.mX * p.mY - u.mY * p.mX) / det;
    return true;
}

bool circumcenter(const Point2& a, const Point2& b, const Point2& c, Point2& out, double tol)
{
    // Works relative to a and adds it back at the end. The value d compared with tol is four times
    // the signed area: for (0, 0), (2, 0), (0, 2) it is 8, and the centre comes out as (1, 1).
    const Vector2 u = b - a;
    const Vector2 v = c - a;
    const double d = 2.0 * (u.mX * v.mY - u.mY * v.mX);
    // d = 0 is refused whatever the tolerance: a zero tolerance must not turn
    // collinear points into a centre at infinity reported as found.
    if (std::fabs(d) < tol || d == 0.0)
        return false;
    const double u2 = u.length2();
    const double v2 = v.length2();
    out = Point2(a.mX + (v.mY * u2 - u.mY * v2) / d, a.mY + (u.mX * v2 - v.mX * u2) / d);
    return true;
}

bool centroid(int n, const Point2* points, Point2& out)
{
    out = Point2::origin;
    if (n < 1)
        return false;
    double area = 0.0, sumX = 0.0, sumY = 0.0;
    // Shoelace sums over the edges, the last one closing back to point 0. The unit square gives
    // area 1 and sumX 3, hence x = 3 / 6 = 0.5. Reversing the order negates area and sums alike,
    // so the centroid stays the same.
    for (int i = 0; i < n; ++i) {
        const Point2& p = points[i];
        const Point2& q = points[i + 1 < n ? i + 1 : 0];
        const double c = p.mX * q.mY - p.mY * q.mX;
        area += c * 0.5;
        sumX += (p.mX + q.mX) * c;
        sumY += (p.mY + q.mY) * c;
    }
    if (area == 0.0)
        return false;
    const double r = 1.0 / (6.0 * area);
    out = Point2(sumX * r, sumY * r);
    return true;
}

double signedAngle(const Vector2& a, const Vector2& b)
{
    Vector ua(a), ub(b);
    if (!ua.normalize() || !ub.normalize())
        return 0.0;
    const double magnitude = clampedAcos(dot(ua, ub));
    // The arc cosine gives only the size of the turn; the cross product gives its side. From (0,
    // 1) to (1, 0) the cross product is −1, so the result is −π/2.
    return ua.mX * ub.mY - ua.mY * ub.mX < 0.0 ? -magnitude : magnitude;
}

double unitCircleRotation(const Normal& n, const Normal& xAxis, const Normal& yAxis, bool wrap)
{
    if (!n.isValid())
        return 0.0;
    const double r = std::atan2(dot(n, yAxis), dot(n, xAxis));
    // Wrapping adds a full turn to negative angles only: −π/2 becomes 3π/2.
    return (r < 0.0 && wrap) ? r + kTwoPi : r;
}

bool isParallel(const Normal& a, const Normal& b, double threshold)
{
    return a.isValid() && b.isValid() && std::fabs(dot(a, b)) >= threshold;
}

int dominantDimension(const Vector& v)
{
    const double ax = std::fabs(v.mX), ay = std::fabs(v.mY), az = std::fabs(v.mZ);
    // Once x fails to exceed y it is out, and only y and z are compared. A tie of x with z goes to
    // z: (3, 1, 3) gives 2.
    if (ax > ay)
        return ax > az ? 0 : 2;
    return ay < az ? 2 : 1;
}

Normal dominantAxisSigned(const Vector& v)
{
    Vector axis;
    const int i = dominantDimension(v);
    // Only the dominant coordinate is copied, sign included, so (1, −5, 2) yields (0, −1, 0).
    axis.data()[i] = v[i];
    return Normal(axis);
}

}  // namespace vxLinear
