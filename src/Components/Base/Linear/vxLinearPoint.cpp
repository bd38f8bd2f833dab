#include "Components/Base/Linear/vxLinearPoint.h"

namespace vxLinear {

Vector Vector::orthogonalVector() const
{
    // The helper (z', x, y) is a rotated copy of this vector; when all three
    // coordinates share a sign it could still be parallel to it (1, 1, 1), so
    // z' is negated then.
    const double zPrime = (mX * mY > 0.0 && mY * mZ > 0.0) ? -mZ : mZ;
    const Vector w(zPrime, mX, mY);
    return Vector(w.mY * mZ - w.mZ * mY, w.mZ * mX - w.mX * mZ, w.mX * mY - w.mY * mX);
}

bool Vector::normalize()
{
    const Normal n(*this);
    mX = n.mX;
    mY = n.mY;
    mZ = n.mZ;
    return n.isValid();
}

bool Vector2::normalize()
{
    const double len = length();
    if (len < epsilonTol)
        return false;
    const double r = 1.0 / len;
    mX *= r;
    mY *= r;
    return true;
}

bool HPoint::insideView(bool testFar) const
{
    return -mW <= mX && mX <= mW && -mW <= mY && mY <= mW && -mW <= mZ && (!testFar || mZ <= mW);
}

}  // namespace vxLinear
