// The single-precision twin of AffineMatrix, for mesh transforms and the GL.
#pragma once

#include "Components/Base/Linear/vxLinearAffineMatrix.h"
#include "Components/Base/Linear/vxLinearPointFlt.h"

namespace vxLinear {

struct ProjMatrixFlt;

struct AffineMatrixFlt {
    /// The layout of AffineMatrix: rows X, Y, Z, then the translation row.
    float m[4][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f}};

    static const AffineMatrixFlt Identity;

    /// The identity.
    constexpr AffineMatrixFlt() = default;
    /// s on the diagonal of the linear part, zero translation.
    explicit constexpr AffineMatrixFlt(float s)
        : m{{s, 0.0f, 0.0f}, {0.0f, s, 0.0f}, {0.0f, 0.0f, s}, {0.0f, 0.0f, 0.0f}}
    {
    }
    /// Each value rounded to the nearest float.
    explicit AffineMatrixFlt(const AffineMatrix& a) { *this = a; }
    AffineMatrixFlt& operator=(const AffineMatrix& a);
    /// The first three columns of the four rows.
    AffineMatrixFlt(Promise, const ProjMatrixFlt& p);

    bool operator==(const AffineMatrixFlt& o) const;
};

inline constexpr AffineMatrixFlt AffineMatrixFlt::Identity{};

inline PointFlt operator*(const PointFlt& p, const AffineMatrixFlt& a)
{
    const auto& m = a.m;
    return PointFlt(p.mX * m[0][0] + p.mY * m[1][0] + p.mZ * m[2][0] + m[3][0],
                    p.mX * m[0][1] + p.mY * m[1][1] + p.mZ * m[2][1] + m[3][1],
                    p.mX * m[0][2] + p.mY * m[1][2] + p.mZ * m[2][2] + m[3][2]);
}

/// True when all twelve values differ by strictly less than tol.
bool equivalent(const AffineMatrixFlt& a, const AffineMatrixFlt& b, float tol);

}  // namespace vxLinear
