/*
 * Precomputes a ray's inverse direction and the box values it meets first and last on each axis.
 */
#include "Components/Geometry/alg/spatial/vxGeomRay.h"

#include <cfloat>

namespace vxGeom {

Ray::Ray(const vxLinear::PointFlt& origin, const vxLinear::Vector& direction)
    : mOrigin{origin.mX, origin.mY, origin.mZ}, mDirection{direction.mX, direction.mY, direction.mZ}, mTMax(FLT_MAX),
      mTNear(0.0), mTFar(0.0)
{
    for (int axis = 0; axis < 3; ++axis) {
        mInvDirection[axis] = static_cast<float>(1.0 / mDirection[axis]);
        // Testing the inverse also sorts −0.0, whose inverse is −infinity, with the negatives. A
        // direction of −2 along x gives near index 3 and far index 0.
        const bool negative = mInvDirection[axis] < 0.0f;
        mSlab[2 * axis] = negative ? axis + 3 : axis;
        mSlab[2 * axis + 1] = negative ? axis : axis + 3;
    }
}

}  // namespace vxGeom
