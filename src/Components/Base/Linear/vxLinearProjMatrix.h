// The 4×4 projective transform, h' = h·P for a homogeneous row vector h,
// stored by rows. A product A·B applies A first.
#pragma once

#include "Components/Base/Linear/vxLinearAffineMatrix.h"

namespace vxLinear {

struct ProjMatrix {
    double m[4][4] = {{1.0, 0.0, 0.0, 0.0}, {0.0, 1.0, 0.0, 0.0}, {0.0, 0.0, 1.0, 0.0}, {0.0, 0.0, 0.0, 1.0}};

    static const ProjMatrix Identity;

    /// The identity.
    constexpr ProjMatrix() = default;
    /// s on all four diagonal entries.
    explicit constexpr ProjMatrix(double s)
        : m{{s, 0.0, 0.0, 0.0}, {0.0, s, 0.0, 0.0}, {0.0, 0.0, s, 0.0}, {0.0, 0.0, 0.0, s}}
    {
    }
    /// The axis rows with 0 in the fourth column, the translation row with 1.
    explicit ProjMatrix(const AffineMatrix& a);

    bool operator==(const ProjMatrix& o) const;

    /// P ← A·P; A may be this matrix.
    void preMult(const ProjMatrix& a);
    /// result = A·P; result must be another object than this and a.
    void preMult(ProjMatrix& result, const ProjMatrix& a) const;
    /// Inverts in place; false, and unchanged, when singular.
    bool invert();
    /// An inverted copy; a singular matrix comes back unchanged.
    ProjMatrix inverse() const;
};

inline constexpr ProjMatrix ProjMatrix::Identity{};

HPoint operator*(const HPoint& h, const ProjMatrix& p);
/// (p, 1)·P.
HPoint operator*(const Point& p, const ProjMatrix& m);
ProjMatrix operator*(const ProjMatrix& a, const ProjMatrix& b);

}  // namespace vxLinear
