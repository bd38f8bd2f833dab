/*
 * Evaluates Gaussian fall-offs from constants computed ahead.
 */
#include "Modules/Sculpt/geom/brush/akSCPBrushKernels.h"

#include <cmath>

namespace akSCP {

namespace {
const float kGaussianFloor = std::exp(-1.0f / 0.18f);
}  // namespace

float gaussian(float t)
{
    return std::exp(-t * t / 0.18f) - kGaussianFloor;
}

void BrushKernel::setDeviation(float deviation)
{
    // Each value feeds the next: deviation 0.3 gives variance 0.09, coefficient about 5.56 and
    // floor about 0.0039.
    mVariance = deviation * deviation;
    mCoefficient = 1.0f / (2.0f * mVariance);
    mFloor = std::exp(-mCoefficient);
}

float BrushKernel::evaluate(float t) const
{
    return std::exp(-mCoefficient * t * t) - mFloor;
}

}  // namespace akSCP
