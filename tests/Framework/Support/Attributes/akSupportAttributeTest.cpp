/*
 * Checks that a static attribute keeps its own value and that a compound attribute is dynamic as
 * soon as one of its two parts is. Running and Sum are small attributes made for this, so that
 * changing values can be followed without a clock.
 */
#include "Framework/Support/Attributes/akSupportCompound2Attribute.h"
#include "Framework/Support/Attributes/akSupportStaticAttribute.h"

#include "Components/Base/Linear/vxLinearAffineMatrix.h"

#include <gtest/gtest.h>

namespace {

/// A clock-like attribute: dynamic while it runs.
class Running : public akSupport::Attribute<double> {
public:
    explicit Running(bool running) : mRunning(running) {}
    bool dynamic() const override { return mRunning; }
    // Returns 1, 2, 3 and so on, one more per call. The counter is mutable because evaluate() is
    // const.
    double evaluate() const override { return ++mTicks; }

private:
    bool mRunning;
    mutable double mTicks = 0;
};

class Sum : public akSupport::Compound2Attribute<double> {
public:
    using Compound2Attribute::Compound2Attribute;
    double evaluate() const override { return first()->evaluate() + second()->evaluate(); }
};

TEST(Attribute, StaticHoldsACopyAndIsNotDynamic)
{
    vxLinear::AffineMatrix m(2.0);
    vx::Reference<akSupport::Attribute<vxLinear::AffineMatrix>> a =
        new akSupport::StaticAttribute<vxLinear::AffineMatrix>(m);
    // Changes the source after the attribute was made, which must not reach the copy.
    m.identity();
    EXPECT_FALSE(a->dynamic());
    EXPECT_EQ(a->evaluate(), vxLinear::AffineMatrix(2.0));
}

TEST(Attribute, CompoundIsDynamicWhenEitherPartIs)
{
    vx::Reference<akSupport::Attribute<double>> fixed = new akSupport::StaticAttribute<double>(1.5);
    vx::Reference<akSupport::Attribute<double>> running = new Running(true);
    vx::Reference<akSupport::Attribute<double>> stopped = new Running(false);

    EXPECT_TRUE(Sum(fixed, running).dynamic());
    EXPECT_TRUE(Sum(running, fixed).dynamic());
    EXPECT_FALSE(Sum(fixed, stopped).dynamic());

    vx::Reference<Sum> sum = new Sum(fixed, running);
    // 1.5 + 1, then 1.5 + 2: each call evaluates both parts again.
    EXPECT_EQ(sum->evaluate(), 2.5);
    EXPECT_EQ(sum->evaluate(), 3.5);
}

}  // namespace
