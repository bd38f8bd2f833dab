#include "Components/Base/Linear/vxLinearIntersect.h"

#include "Components/Base/Linear/impl/vxLinear.h"

#include <algorithm>
#include <cmath>

namespace vxLinear {

Point intersect(const Line& line, const Plane& plane, bool& ok, double tol)
{
    const double dn = dot(line.mDirection, plane.mNormal);
    ok = std::fabs(dn) >= tol;
    if (!ok)
        return line.mOrigin;
    const double t = -(plane.calculateD() + dot(plane.mNormal, line.mOrigin.asVector())) / dn;
    return line.eval(t);
}

Point intersect(const Line& a, const Line& b, bool& ok, double tol)
{
    const Vector c = cross(a.mDirection, b.mDirection);
    if (dot(c, c) < tol) {
        ok = false;
        return a.mOrigin;
    }
    // This plane holds line a and the common perpendicular of both lines, so
    // b crosses it where b comes nearest to a.
    const Plane plane(a.mOrigin, Normal(cross(c, a.mDirection)));
    bool hit = false;
    const Point p = intersect(b, plane, hit, tol);
    ok = true;
    return hit ? p : b.mOrigin;
}

namespace {

// Hits are gathered in a range that starts unbounded, meaning "none yet".
void enterHit(Range1d& range, double t)
{
    if (range.isUnbounded())
        range.set(t);
    else
        range.include(t);
}

void enterSideHit(Range1d& range, const ParamLine& line, double height, double t)
{
    const double z = line.mOrigin.mZ + t * line.mDirection.mZ;
    if (z >= 0.0 && z <= height)
        enterHit(range, t);
}

void enterCapHit(Range1d& range, const ParamLine& line, const Point& centre, double radius)
{
    bool ok = false;
    const Point p = intersect(Line(line), Plane(centre, Normal::z), ok, perpendicular2Tol);
    const Vector d = p - centre;
    if (ok && dot(d, d) <= radius * radius)
        enterHit(range, projectParam(p, line));
}

}  // namespace

void intersectCylinder(const ParamLine& line, double radius, double height, Range1d& range)
{
    range.setUnbounded();
    const Point& o = line.mOrigin;
    const Vector& d = line.mDirection;

    // Side wall: a·t² + 2·a·B·t + c = 0, solved in a form that keeps its
    // precision when one root is much smaller than the other.
    const double a = d.mX * d.mX + d.mY * d.mY;
    if (std::fabs(a) >= epsilonTol) {
        const double b = (d.mX * o.mX + d.mY * o.mY) / a;
        const double c = o.mX * o.mX + o.mY * o.mY - radius * radius;
        bool roots = true;
        double tMin = 0.0, tMax = 0.0;
        if (std::fabs(b * b * a) >= epsilonTol) {
            const double q = c / (b * b * a);
            roots = 1.0 - q >= 0.0;
            if (roots) {
                const double k = -1.0 - std::sqrt(1.0 - q);
                tMin = std::min(b * q / k, b * k);
                tMax = std::max(b * q / k, b * k);
            }
        } else if (std::fabs(c) >= epsilonTol) {
            roots = c < 0.0;
            if (roots) {
                tMax = std::sqrt(-c / a);
                tMin = -tMax;
            }
        }
        if (roots) {
            enterSideHit(range, line, height, tMin);
            enterSideHit(range, line, height, tMax);
        }
    }

    enterCapHit(range, line, Point::origin, radius);
    enterCapHit(range, line, Point(0.0, 0.0, height), radius);
}

}  // namespace vxLinear
