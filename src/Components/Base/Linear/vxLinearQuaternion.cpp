/*
 * Converts rotations between axis rows and quaternions, and interpolates between them. setFrame
 * and getMatrix undo each other for a proper rotation, up to the sign of the quaternion. normalize
 * and slerp are both built on the helpers dot4 and blend.
 */
#include "Components/Base/Linear/vxLinearQuaternion.h"

#include <algorithm>
#include <cmath>

namespace vxLinear {

namespace {

double dot4(const Quaternion& a, const Quaternion& b)
{
    return a.mX * b.mX + a.mY * b.mY + a.mZ * b.mZ + a.mW * b.mW;
}

Quaternion blend(const Quaternion& a, double fa, const Quaternion& b, double fb)
{
    return Quaternion(a.mX * fa + b.mX * fb, a.mY * fa + b.mY * fb, a.mZ * fa + b.mZ * fb, a.mW * fa + b.mW * fb);
}

}  // namespace

void Quaternion::setFrame(const Normal& xAxis, const Normal& yAxis, const Normal& zAxis)
{
    const Normal* rows[3] = {&xAxis, &yAxis, &zAxis};
    auto m = [&rows](int i, int j) { return (*rows[i])[j]; };

    // The branch is chosen by the largest of the trace and the diagonal, which
    // keeps s at least 1 for a rotation, so f = 0.5/√s stays well conditioned.
    const double trace = m(0, 0) + m(1, 1) + m(2, 2);
    // The identity has trace 3, so s = 4, f = 0.25 and w = 1, with x, y and z 0.
    if (trace > 0.0) {
        const double s = trace + 1.0, f = 0.5 / std::sqrt(s);
        mW = f * s;
        mX = f * (m(1, 2) - m(2, 1));
        mY = f * (m(2, 0) - m(0, 2));
        mZ = f * (m(0, 1) - m(1, 0));
    } else if (m(0, 0) > m(1, 1) && m(0, 0) > m(2, 2)) {
        // A half turn about x has diagonal (1, -1, -1) and trace -1; here s = 4, f = 0.25 and x =
        // 1.
        const double s = m(0, 0) - m(1, 1) - m(2, 2) + 1.0, f = 0.5 / std::sqrt(s);
        mX = f * s;
        mY = f * (m(0, 1) + m(1, 0));
        mZ = f * (m(2, 0) + m(0, 2));
        mW = f * (m(1, 2) - m(2, 1));
    } else if (m(1, 1) > m(2, 2)) {
        const double s = m(1, 1) - m(0, 0) - m(2, 2) + 1.0, f = 0.5 / std::sqrt(s);
        mY = f * s;
        mX = f * (m(0, 1) + m(1, 0));
        mZ = f * (m(1, 2) + m(2, 1));
        mW = f * (m(2, 0) - m(0, 2));
    } else {
        const double s = m(2, 2) - m(0, 0) - m(1, 1) + 1.0, f = 0.5 / std::sqrt(s);
        mZ = f * s;
        mX = f * (m(2, 0) + m(0, 2));
        mY = f * (m(1, 2) + m(2, 1));
        mW = f * (m(0, 1) - m(1, 0));
    }
}

void Quaternion::normalize()
{
    const double r = 1.0 / std::sqrt(dot4(*this, *this));
    *this = blend(*this, r, *this, 0.0);
}

void Quaternion::getMatrix(AffineMatrix& m) const
{
    const double x = mX, y = mY, z = mZ, w = mW;
    m.setFrame(Point::origin, Vector(1.0 - 2.0 * (y * y + z * z), 2.0 * (x * y + z * w), 2.0 * (x * z - y * w)),
               Vector(2.0 * (x * y - z * w), 1.0 - 2.0 * (x * x + z * z), 2.0 * (y * z + x * w)),
               Vector(2.0 * (x * z + y * w), 2.0 * (y * z - x * w), 1.0 - 2.0 * (x * x + y * y)));
}

Quaternion slerp(const Quaternion& a, const Quaternion& b, double t)
{
    Quaternion from = a;
    double d = dot4(a, b);
    // A quaternion and its negative are the same rotation, so flipping one end when d is negative
    // selects the shorter arc.
    if (d < 0.0) {
        from = blend(a, -1.0, a, 0.0);
        d = -d;
    }
    if (d > parallelTol) {
        // Nearly the same rotation: the arc is too short for its sine to be
        // trusted, and the chord is as good.
        Quaternion r = blend(from, 1.0 - t, b, t);
        r.normalize();
        return r;
    }
    // The clamp keeps acos within its domain. With d no longer negative, theta is at most π/2.
    const double theta = std::acos(std::clamp(d, -1.0, 1.0));
    // Removes from b its part along from, leaving the unit direction e at right angles to it. With
    // d = 0.6, e is (b - 0.6 from) / 0.8, and t = 1 gives 0.6 from + 0.8 e, which is b.
    Quaternion e = blend(b, 1.0, from, -d);
    e.normalize();
    return blend(from, std::cos(t * theta), e, std::sin(t * theta));
}

}  // namespace vxLinear
