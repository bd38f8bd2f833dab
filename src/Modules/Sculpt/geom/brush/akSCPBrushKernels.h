// The fall-off kernels of the geometry brushes: Gaussians shifted so that they
// reach 0 at the brush rim (t = 1).
#pragma once

namespace akSCP {

/// exp(-t² / 0.18) - exp(-1 / 0.18): deviation 0.3, 0.99613 at the centre.
float gaussian(float t);

/// A shifted Gaussian of chosen deviation.
class BrushKernel {
public:
    explicit BrushKernel(float deviation) { setDeviation(deviation); }

    void setDeviation(float deviation);
    float evaluate(float t) const;

    float mVariance;
    /// 1 / (2σ²).
    float mCoefficient;
    /// The value subtracted so that evaluate(1) is 0.
    float mFloor;
};

}  // namespace akSCP
