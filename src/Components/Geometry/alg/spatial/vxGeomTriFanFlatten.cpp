/*
 * Flattens a vertex's ring of neighbours by keeping each edge length and spreading the angles
 * between successive edges over a full turn. Raw angles are first accumulated in angles[], then
 * scaled in place once the closing angle is known, and only then turned into positions.
 */
#include "Components/Geometry/alg/spatial/vxGeomTriFanFlatten.h"

#include <cassert>
#include <numbers>

namespace vxGeom {

namespace {

constexpr double kPi = std::numbers::pi;

// π/2 − (x + 0.391 x⁵), close to acos(x) in the middle of [−1, 1].
double approxAcos(double x)
{
    const double x2 = x * x;
    // Stays finite and positive over [−1, 1], and a cosine rounded slightly past 1 does no harm,
    // where acos would return NaN.
    return kPi / 2.0 - (x + 0.391 * x * x2 * x2);
}

double cosine(const vxLinear::Vector& a, double la, const vxLinear::Vector& b, double lb)
{
    const double l = la * lb;
    return l > 0.0 ? vxLinear::dot(a, b) / l : 0.0;
}

// g counts quarter turns, from 0 to 4.
double approxCos(double g)
{
    // Folds g into the first quarter turn and restores the sign afterwards: g = 2.5 gives m = 0.5
    // and sign −1, hence about −0.710 against the true −0.707.
    double m = g, sign = 1.0;
    if (g > 3.0) {
        m = 4.0 - g;
    } else if (g > 2.0) {
        m = g - 2.0;
        sign = -1.0;
    } else if (g > 1.0) {
        m = 2.0 - g;
        sign = -1.0;
    }
    const double m2 = m * m;
    // 2 − π/4 and 1 − π/4.
    return sign * (1.0 - m2 * (1.2146018366025517 - 0.21460183660255172 * m2));
}

double approxSin(double g)
{
    // The same folding for the sine; k carries both the sign and the polynomial's factor of one
    // half.
    double h = g, k = 0.5;
    if (g > 3.0) {
        h = 4.0 - g;
        k = -0.5;
    } else if (g > 2.0) {
        h = g - 2.0;
        k = -0.5;
    } else if (g > 1.0) {
        h = 2.0 - g;
    }
    const double h2 = h * h;
    // 2π − 5 and π − 3.
    return k * h * (kPi - h2 * (1.2831853071795862 - 0.14159265358979312 * h2));
}

}  // namespace

void triFanFlatten(const vxLinear::Point& centre, int n, const vxLinear::Point* ring, vxLinear::Vector* edges,
                   double* lengths, vxLinear::Point2* flat, double* angles)
{
    assert(n >= 1);
    for (int i = 0; i < n; ++i) {
        edges[i] = ring[i] - centre;
        lengths[i] = edges[i].length();
    }
    angles[0] = 0.0;
    for (int i = 1; i < n; ++i)
        angles[i] = angles[i - 1] + approxAcos(cosine(edges[i - 1], lengths[i - 1], edges[i], lengths[i]));
    const double closing = approxAcos(cosine(edges[n - 1], lengths[n - 1], edges[0], lengths[0]));
    // Three mutually perpendicular edges have raw angles of π/2 each, 3π/2 in all, so the scale is
    // 4/3 and the neighbours land at 0, 120 and 240 degrees.
    const double scale = 2.0 * kPi / (angles[n - 1] + closing);
    for (int i = 0; i < n; ++i) {
        angles[i] *= scale;
        const double g = angles[i] * (2.0 / kPi);
        flat[i] = vxLinear::Point2(lengths[i] * approxCos(g), lengths[i] * approxSin(g));
    }
}

}  // namespace vxGeom
