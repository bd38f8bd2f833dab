// The single-precision matrices: conversions and comparisons.
#include "Components/Base/Linear/vxLinearProjMatrixFlt.h"

#include <algorithm>
#include <cmath>

namespace vxLinear {

namespace {

// The comparison is strict, so a tol of 0 rejects even identical arrays, and a NaN on either side
// fails.
bool allWithin(const float* a, const float* b, int count, float tol)
{
    return std::equal(a, a + count, b, [tol](float x, float y) { return std::fabs(x - y) < tol; });
}

}  // namespace

AffineMatrixFlt& AffineMatrixFlt::operator=(const AffineMatrix& a)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] = static_cast<float>(a.m[i][j]);
    return *this;
}

AffineMatrixFlt::AffineMatrixFlt(Promise, const ProjMatrixFlt& p)
{
    // The fourth column is dropped unchecked; the result maps points as p does only if that column
    // is (0, 0, 0, 1).
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] = p.m[i][j];
}

bool AffineMatrixFlt::operator==(const AffineMatrixFlt& o) const
{
    return std::equal(&m[0][0], &m[0][0] + 12, &o.m[0][0]);
}

bool equivalent(const AffineMatrixFlt& a, const AffineMatrixFlt& b, float tol)
{
    return allWithin(&a.m[0][0], &b.m[0][0], 12, tol);
}

ProjMatrixFlt& ProjMatrixFlt::operator=(const ProjMatrix& p)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            m[i][j] = static_cast<float>(p.m[i][j]);
    return *this;
}

ProjMatrixFlt::ProjMatrixFlt(const AffineMatrixFlt& a)
{
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 3; ++j)
            m[i][j] = a.m[i][j];
        // A fourth column of (0, 0, 0, 1) keeps w at 1 for transformed points.
        m[i][3] = i == 3 ? 1.0f : 0.0f;
    }
}

ProjMatrixFlt& ProjMatrixFlt::operator=(const AffineMatrix& a)
{
    // Values are rounded to float first, then the fourth column is added.
    return *this = ProjMatrixFlt(AffineMatrixFlt(a));
}

bool ProjMatrixFlt::operator==(const ProjMatrixFlt& o) const
{
    // Exact comparison: matrices differing by a common factor project points alike, yet compare
    // unequal.
    return std::equal(&m[0][0], &m[0][0] + 16, &o.m[0][0]);
}

bool equivalent(const ProjMatrixFlt& a, const ProjMatrixFlt& b, float tol)
{
    // All 16 values count, the w column included, with no rescaling beforehand.
    return allWithin(&a.m[0][0], &b.m[0][0], 16, tol);
}

}  // namespace vxLinear
