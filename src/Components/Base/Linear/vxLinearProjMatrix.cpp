/*
 * Builds, multiplies and inverts 4×4 transforms for row vectors. Both forms of preMult go through
 * the matrix product, inverse runs invert on a copy, and a Point is widened to an HPoint before it
 * is transformed.
 */
#include "Components/Base/Linear/vxLinearProjMatrix.h"

#include "Components/Base/Linear/impl/vxLinearInvert.h"

#include <algorithm>

namespace vxLinear {

ProjMatrix::ProjMatrix(const AffineMatrix& a)
{
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 3; ++j)
            m[i][j] = a.m[i][j];
        // The column (0, 0, 0, 1) passes w through unchanged, so a point with w = 1 keeps it under
        // an affine map.
        m[i][3] = i == 3 ? 1.0 : 0.0;
    }
}

bool ProjMatrix::operator==(const ProjMatrix& o) const
{
    return std::equal(&m[0][0], &m[0][0] + 16, &o.m[0][0]);
}

void ProjMatrix::preMult(const ProjMatrix& a)
{
    *this = a * *this;
}

void ProjMatrix::preMult(ProjMatrix& result, const ProjMatrix& a) const
{
    result = a * *this;
}

bool ProjMatrix::invert()
{
    return impl::invertInPlace(m);
}

ProjMatrix ProjMatrix::inverse() const
{
    ProjMatrix r = *this;
    r.invert();
    return r;
}

HPoint operator*(const HPoint& h, const ProjMatrix& p)
{
    const auto& m = p.m;
    double r[4];
    for (int j = 0; j < 4; ++j)
        r[j] = h.mX * m[0][j] + h.mY * m[1][j] + h.mZ * m[2][j] + h.mW * m[3][j];
    return HPoint(r[0], r[1], r[2], r[3]);
}

HPoint operator*(const Point& p, const ProjMatrix& m)
{
    return HPoint(p) * m;
}

ProjMatrix operator*(const ProjMatrix& a, const ProjMatrix& b)
{
    // Built apart from the operands, so preMult can assign the product over one of them.
    ProjMatrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
    return r;
}

}  // namespace vxLinear
