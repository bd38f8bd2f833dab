/*
 * Pins the two brush fall-off curves, the free gaussian function and the BrushKernel object, to
 * worked numbers, and shows that a kernel set to deviation 0.3 follows the free function.
 */
#include "Modules/Sculpt/geom/brush/akSCPBrushKernels.h"

#include <gtest/gtest.h>

TEST(akSCPBrushKernels, WorkedValues)
{
    // The expected numbers fit exp(-k t²) - exp(-k) with k = 1 / (2 × variance): here k = 0.5, so
    // t = 0 gives 1 - exp(-0.5) = 0.39347.
    const akSCP::BrushKernel bulge(1.0f);
    const struct {
        const char* what;
        float value;
        float expected;
    } cases[] = {
        {"gaussian(0)", akSCP::gaussian(0.0f), 0.99613f}, {"gaussian(0.5)", akSCP::gaussian(0.5f), 0.24549f},
        {"gaussian(1)", akSCP::gaussian(1.0f), 0.0f},     {"gaussian(-0.5)", akSCP::gaussian(-0.5f), 0.24549f},
        {"sigma 1 at 0", bulge.evaluate(0.0f), 0.39347f}, {"sigma 1 at 0.5", bulge.evaluate(0.5f), 0.27597f},
        {"sigma 1 at 1", bulge.evaluate(1.0f), 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.value, c.expected, 1e-5f) << c.what;
}

TEST(akSCPBrushKernels, SetDeviationReplacesAllThreeFields)
{
    akSCP::BrushKernel kernel(1.0f);
    kernel.setDeviation(0.3f);
    EXPECT_FLOAT_EQ(kernel.mVariance, 0.09f);
    EXPECT_FLOAT_EQ(kernel.mCoefficient, 1.0f / 0.18f);
    for (float t : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 1.5f})
        EXPECT_NEAR(kernel.evaluate(t), akSCP::gaussian(t), 1e-6f) << t;
}
