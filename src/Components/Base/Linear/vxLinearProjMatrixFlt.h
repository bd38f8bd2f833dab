// The single-precision twin of ProjMatrix. The GL takes its sixteen floats
// unchanged as a column-major matrix, which is the same transform in the GL's
// column-vector convention.
#pragma once

#include "Components/Base/Linear/vxLinearAffineMatrixFlt.h"
#include "Components/Base/Linear/vxLinearProjMatrix.h"

namespace vxLinear {

struct ProjMatrixFlt {
    float m[4][4] = {
        {1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}};

    static const ProjMatrixFlt Identity;

    /// The identity.
    constexpr ProjMatrixFlt() = default;
    /// s on all four diagonal entries.
    explicit constexpr ProjMatrixFlt(float s)
        : m{{s, 0.0f, 0.0f, 0.0f}, {0.0f, s, 0.0f, 0.0f}, {0.0f, 0.0f, s, 0.0f}, {0.0f, 0.0f, 0.0f, s}}
    {
    }
    /// Each value rounded to the nearest float.
    explicit ProjMatrixFlt(const ProjMatrix& p) { *this = p; }
    ProjMatrixFlt& operator=(const ProjMatrix& p);
    /// Fourth column (0, 0, 0, 1).
    explicit ProjMatrixFlt(const AffineMatrixFlt& a);
    /// Fourth column (0, 0, 0, 1), values rounded.
    explicit ProjMatrixFlt(const AffineMatrix& a) { *this = a; }
    ProjMatrixFlt& operator=(const AffineMatrix& a);

    bool operator==(const ProjMatrixFlt& o) const;
};

inline constexpr ProjMatrixFlt ProjMatrixFlt::Identity{};

/// True when all sixteen values differ by strictly less than tol.
bool equivalent(const ProjMatrixFlt& a, const ProjMatrixFlt& b, float tol);

}  // namespace vxLinear
