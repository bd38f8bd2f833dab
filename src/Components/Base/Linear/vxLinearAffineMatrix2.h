// The affine transform of the plane, p' = p·M with rows m[0] (X axis),
// m[1] (Y axis) and m[2] (translation).
#pragma once

#include "Components/Base/Linear/vxLinearPoint.h"

namespace vxLinear {

struct Range2d;

struct AffineMatrix2 {
    double m[3][2] = {{1.0, 0.0}, {0.0, 1.0}, {0.0, 0.0}};

    /// The identity.
    constexpr AffineMatrix2() = default;
    /// s on the diagonal, zero translation.
    explicit constexpr AffineMatrix2(double s) : m{{s, 0.0}, {0.0, s}, {0.0, 0.0}} {}

    void identity() { *this = AffineMatrix2(); }
    bool operator==(const AffineMatrix2& o) const;

    /// Prepends a translation: the translation row gains (x, y)·M₂ₓ₂.
    void translate(double x, double y);
    /// Prepends a scale: the X and Y rows are multiplied.
    void scale(double x, double y);
    /// Inverts in place; false, and unchanged, when singular.
    bool invert();
    /// An inverted copy; a singular matrix comes back unchanged.
    AffineMatrix2 inverse() const;
    /// M ← M·B.
    AffineMatrix2& operator*=(const AffineMatrix2& b);
};

inline Point2 operator*(const Point2& p, const AffineMatrix2& a)
{
    const auto& m = a.m;
    return Point2(p.mX * m[0][0] + p.mY * m[1][0] + m[2][0], p.mX * m[0][1] + p.mY * m[1][1] + m[2][1]);
}

AffineMatrix2 operator*(const AffineMatrix2& a, const AffineMatrix2& b);
/// The rectangle around the four transformed corners; unbounded stays unbounded.
Range2d operator*(const Range2d& box, const AffineMatrix2& m);

}  // namespace vxLinear
