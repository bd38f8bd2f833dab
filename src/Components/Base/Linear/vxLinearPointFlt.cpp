#include "Components/Base/Linear/vxLinearPointFlt.h"

namespace vxLinear {

// The widening conversions live here so that the double-precision header
// need not know the float types.
Point::Point(const PointFlt& p) : mX(p.mX), mY(p.mY), mZ(p.mZ) {}
Vector::Vector(const VectorFlt& v) : mX(v.mX), mY(v.mY), mZ(v.mZ) {}
Point2::Point2(const Point2Flt& p) : mX(p.mX), mY(p.mY) {}

bool VectorFlt::normalize()
{
    const float s = mX * mX + mY * mY + mZ * mZ;
    if (!(s > epsilon2TolFlt)) {
        mX = mY = mZ = 0.0f;
        return false;
    }
    const float r = 1.0f / std::sqrt(s);
    mX *= r;
    mY *= r;
    mZ *= r;
    return true;
}

}  // namespace vxLinear
