// The rotation quaternion (x, y, z, w), w the scalar part, and its spherical
// interpolation, with which the camera blends orientations.
#pragma once

#include "Components/Base/Linear/vxLinearAffineMatrix.h"

namespace vxLinear {

/// A rotation when of unit length.
struct Quaternion {
    double mX = 0.0, mY = 0.0, mZ = 0.0, mW = 1.0;

    /// No rotation, (0, 0, 0, 1).
    constexpr Quaternion() = default;
    constexpr Quaternion(double x, double y, double z, double w) : mX(x), mY(y), mZ(z), mW(w) {}

    /// The rotation whose matrix has the three axes as its rows; the axes
    /// should form an orthonormal right-handed frame.
    void setFrame(const Normal& xAxis, const Normal& yAxis, const Normal& zAxis);
    /// Scales to unit length; the zero quaternion is the caller's to avoid.
    void normalize();
    /// The rotation of this unit quaternion, with zero translation.
    void getMatrix(AffineMatrix& m) const;

    bool operator==(const Quaternion& o) const { return mX == o.mX && mY == o.mY && mZ == o.mZ && mW == o.mW; }
};

/// Interpolates along the shorter arc from a (t = 0) to b (t = 1); a result may
/// be the negated quaternion, which is the same rotation.
Quaternion slerp(const Quaternion& a, const Quaternion& b, double t);

}  // namespace vxLinear
