#include "Components/Geometry/alg/ballistic/vxGeomSmooth.h"

namespace vxGeom {

Smooth::Smooth(float response, float damping)
    : mInvResponse(response != 0.0f ? 1.0f / response : 0.0f), mDamping(damping)
{
}

void Smooth::smooth(float x, int& count, float* out)
{
    if (!mStarted || count < 1) {
        mPosition = x;
        mStarted = 1;
        count = 0;
        return;
    }
    const int n = count;
    const float targetVelocity = (mVelocity + (x - mPosition) * mInvResponse) * (1.0f - mDamping);
    // The acceleration grows by the jerk at every sample, so over n samples
    // the velocity gains n * acceleration + jerk * n(n+1)/2.
    const float divisor = static_cast<float>(n * (n + 1) / 2);
    const float jerk = (targetVelocity - mVelocity - static_cast<float>(n) * mAcceleration) / divisor;
    for (int i = 0; i < n; ++i) {
        mAcceleration += jerk;
        mVelocity += mAcceleration;
        mPosition += mVelocity;
        out[i] = mPosition;
    }
}

}  // namespace vxGeom
