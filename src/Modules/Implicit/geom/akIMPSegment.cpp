/*
 * Evaluates the field of one skeleton segment in closed form. For a point, blendedStrength picks
 * the reach, interval cuts the segment to the chord within that reach, and integrate turns the
 * chord into the kernel integral; radius inverts this by bisection. The constructor derives the
 * inverse lengths and the bounding cylinder, so changing the line or strengths afterwards leaves
 * those stale.
 */
#include "Modules/Implicit/geom/akIMPSegment.h"

#include "Components/Base/Linear/vxLinearTolerance.h"

#include <algorithm>
#include <cmath>

namespace akIMP {

using vxLinear::Normal;
using vxLinear::ParamLine;
using vxLinear::Point;
using vxLinear::Vector;

Segment::Segment(const ParamLine& line, float strength1, float strength2)
    : line(line), strength1(strength1), strength2(strength2), lengthSq(dot(line.mDirection, line.mDirection))
{
    // A degenerate segment keeps inverses of 0: blendedStrength then gives strength1 and interval
    // finds no chord, so its field is 0.
    if (valid()) {
        invLengthSq = 1.0 / lengthSq;
        halfInvLengthSq = 0.5 / lengthSq;
        zeroBound = computeZeroBound();
    }
}

bool Segment::valid() const
{
    return lengthSq >= vxLinear::epsilon2Tol;
}

Cylinder Segment::computeZeroBound() const
{
    if (!valid())
        return Cylinder();
    const double r = double(std::max(strength1, strength2)) * 1.002;
    const Vector n = line.mDirection.normalized().asVector();
    // The blended reach is at most the larger strength, so padding by r beyond both ends covers
    // it. Length 10 with strengths 2 and 3 gives r = 3.006 and a cylinder 16.012 long.
    return Cylinder(ParamLine(line.mOrigin - n * r, line.mDirection + n * (2.0 * r)), r);
}

double Segment::blendedStrength(const Point& p) const
{
    const double t = std::clamp(dot(p - line.mOrigin, line.mDirection) * invLengthSq, 0.0, 1.0);
    const double h = t * t * (3.0 - 2.0 * t);
    return h * strength2 + strength1 * (1.0 - h);
}

bool Segment::interval(const Point& p, double r, Point& a, Point& b) const
{
    const Vector& v = line.mDirection;
    const Point& p0 = line.mOrigin;
    const double k = 2.0 * dot(p0 - p, v);
    const Vector p0v = p0.asVector();
    const Vector pv = p.asVector();
    const double c = dot(p0v, p0v) + dot(pv, pv) - 2.0 * dot(p0v, pv) - r * r;
    const double disc = k * k - 4.0 * lengthSq * c;
    if (disc <= 0.0 || lengthSq < vxLinear::epsilonTol)
        return false;
    const double root = std::sqrt(disc);
    const double u0 = std::clamp((-k - root) * halfInvLengthSq, 0.0, 1.0);
    const double u1 = std::clamp((root - k) * halfInvLengthSq, 0.0, 1.0);
    // A ball beyond an end has both roots clamped to one value: for a segment from x = 0 to 10, p
    // at x = 12 and r = 1, 1.1 and 1.3 both become 1.
    if (std::abs(u0 - u1) < vxLinear::epsilonTol)
        return false;
    a = line.eval(u0);
    b = line.eval(u1);
    return true;
}

// The mix of single and double precision is deliberate: the samples must come
// out the same float wherever a field is rebuilt.
float Segment::integrate(const Point& p, double r) const
{
    Point a, b;
    if (!interval(p, r, a, b))
        return 0.0f;
    const double invR2 = 1.0 / (r * r);
    const Vector ab = b - a;
    const Vector ap = p - a;
    const double lengthSqAB = dot(ab, ab);
    const double A = lengthSqAB * invR2;
    const double B = dot(ab, ap) * invR2;
    const double C = 1.0 - dot(ap, ap) * invR2;
    if (B * B + A * C < 0.0)
        return 0.0f;
    const float E = float(C + 2.0 * B - A);
    const float D = float(-(B * B + A * C));
    double En = 1.0;
    double Cn = 1.0;
    float I = 1.0f;
    for (int n = 1; n <= 4; ++n) {
        En *= E;
        Cn *= C;
        const float T = float((B - A) * En - B * Cn);
        const float divisor = float(-(2 * n + 1) * A);
        I = (T + float(2 * n) * D * I) / divisor;
    }
    return float(std::sqrt(lengthSqAB)) * I;
}

double Segment::radius(float t, float iso) const
{
    const Point P = line.eval(t);
    const Vector w = line.mDirection.orthogonalVector().normalized().asVector();
    const double s = blendedStrength(P);
    if (std::abs(s) < vxLinear::epsilonTol)
        return 0.0;
    // Stepping along w, perpendicular to the segment, keeps the projection and so the reach s. The
    // field is 0 at distance s, which makes [0, s] the bracket.
    const float fOut = field(P + w * s);
    const float fIn = field(P);
    if (!(fOut <= iso && iso <= fIn))
        return 0.0;
    double lo = 0.0;
    double hi = s;
    // The window is met long before the interval shrinks to rounding; the
    // bound only keeps a pathological strength from looping for ever.
    for (int step = 0;; ++step) {
        const double mid = (hi + lo) / 2.0;
        const float f = field(P + w * mid);
        const double gap = double(iso) - double(f);
        // Accepts a field at most 0.002 below iso: for iso 0.8, a value of 0.799 ends the search,
        // while 0.801 moves lo outwards.
        if ((gap >= 0.0 && gap <= 0.002) || step == 200)
            return mid;
        if (iso < f)
            lo = mid;
        else
            hi = mid;
    }
}

vxLinear::Range3d Cylinder::range() const
{
    const Normal n = axis.mDirection.normalized();
    const Normal axes[3] = {Normal::x, Normal::y, Normal::z};
    Vector extent;
    // A cap's half-width along an axis is the radius times the sine of the angle between them:
    // direction (0.6, 0.8, 0) gives 0.8, 0.6 and 1 times the radius. The clamp keeps rounding from
    // pushing acos out of its domain.
    for (int e = 0; e < 3; ++e)
        extent.data()[e] = std::sin(std::acos(std::clamp(dot(n, axes[e]), -1.0, 1.0))) * radius;
    const Point p0 = axis.mOrigin;
    const Point p1 = p0 + axis.mDirection;
    vxLinear::Range3d box;
    box.set((p0 + extent).data());
    box.include((p0 - extent).data());
    box.include((p1 + extent).data());
    box.include((p1 - extent).data());
    return box;
}

}  // namespace akIMP
