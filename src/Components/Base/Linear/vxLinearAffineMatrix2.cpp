/*
 * Composes, inverts and applies transforms of row vectors, so in a * b the transform a acts first.
 * translate and scale edit the rows as a left multiplication would, operator*= goes through the
 * free product, and inverse() runs invert() on a copy.
 */
#include "Components/Base/Linear/vxLinearAffineMatrix2.h"

#include "Components/Base/Linear/impl/vxLinearInvert.h"
#include "Components/Base/Linear/vxLinearRange.h"

#include <algorithm>

namespace vxLinear {

bool AffineMatrix2::operator==(const AffineMatrix2& o) const
{
    return std::equal(&m[0][0], &m[0][0] + 6, &o.m[0][0]);
}

void AffineMatrix2::translate(double x, double y)
{
    // The offset passes through the linear rows: after scale(2, 2) on the identity, translate(3,
    // 0) moves points by 6.
    m[2][0] += x * m[0][0] + y * m[1][0];
    m[2][1] += x * m[0][1] + y * m[1][1];
}

void AffineMatrix2::scale(double x, double y)
{
    m[0][0] *= x;
    m[0][1] *= x;
    m[1][0] *= y;
    m[1][1] *= y;
}

bool AffineMatrix2::invert()
{
    double linear[2][2] = {{m[0][0], m[0][1]}, {m[1][0], m[1][1]}};
    if (!impl::invertInPlace(linear))
        return false;
    const double tx = m[2][0], ty = m[2][1];
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            m[i][j] = linear[i][j];
    // Undoing p·L + t needs the translation -t·L⁻¹, so the inverted rows must already be in m.
    // Scale 2 with translation (4, 6) gives (-2, -3).
    m[2][0] = -(tx * m[0][0] + ty * m[1][0]);
    m[2][1] = -(tx * m[0][1] + ty * m[1][1]);
    return true;
}

AffineMatrix2 AffineMatrix2::inverse() const
{
    AffineMatrix2 r = *this;
    r.invert();
    return r;
}

AffineMatrix2& AffineMatrix2::operator*=(const AffineMatrix2& b)
{
    *this = *this * b;
    return *this;
}

AffineMatrix2 operator*(const AffineMatrix2& a, const AffineMatrix2& b)
{
    AffineMatrix2 r;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j];
    const Point2 t = Point2(a.m[2][0], a.m[2][1]) * b;
    r.m[2][0] = t.mX;
    r.m[2][1] = t.mY;
    return r;
}

Range2d operator*(const Range2d& box, const AffineMatrix2& m)
{
    if (box.isUnbounded())
        return box;
    Range2d r;
    for (int corner = 0; corner < 4; ++corner) {
        // Bit 0 picks x and bit 1 picks y, so corner 2 is (min x, max y).
        const Point2 p(corner & 1 ? box.mMax[0] : box.mMin[0], corner & 2 ? box.mMax[1] : box.mMin[1]);
        const Point2 q = p * m;
        if (corner == 0)
            r.set(q.data());
        else
            r.include(q.data());
    }
    return r;
}

}  // namespace vxLinear
