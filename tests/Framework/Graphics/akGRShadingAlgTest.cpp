/*
 * Checks how shading algorithms are compared: equivalent holds for the same class over equal
 * materials, and operator< orders by class first and by material within a class. Valued makes the
 * material order predictable, and each Tag of Alg makes a separate class with the same behaviour.
 */
#include "Framework/Graphics/Materials/ShadingAlgs/akGRShadingAlg.h"

#include <gtest/gtest.h>

namespace {

// A material whose values, not addresses, decide the order.
class Valued : public akMAT::Material {
public:
    explicit Valued(int value) : mValue(value) {}
    // Gives -1, 0 or 1. The cast relies on the other material being a Valued too, as it is in
    // these tests.
    int doCompare(const Material& other) const override
    {
        const int theirs = static_cast<const Valued&>(other).mValue;
        return mValue < theirs ? -1 : mValue > theirs;
    }

private:
    int mValue;
};

// The overrides only make the class concrete; the comparisons under test come from the base.
template <int Tag>
class Alg : public akGR::ShadingAlg {
public:
    using akGR::ShadingAlg::ShadingAlg;
    bool multipass() override { return false; }
    bool morePasses() override { return false; }
    void nextPass() override {}
    vxRen::ShadingPass* getPass() override { return nullptr; }
    void reset(vxRen::ShadedDrawContext*) override {}
    bool hasTransparency() override { return false; }
    bool hasPerObjectShading() override { return false; }
};

TEST(ShadingAlg, EquivalentForTheSameClassOverEqualMaterials)
{
    vx::Reference<Valued> one(new Valued(1)), alsoOne(new Valued(1)), two(new Valued(2));
    Alg<0> a(one), b(alsoOne), c(two), none(nullptr), alsoNone(nullptr);
    Alg<1> other(one);

    EXPECT_TRUE(a.equivalent(b));
    EXPECT_TRUE(none.equivalent(alsoNone));
    EXPECT_FALSE(a.equivalent(c));
    EXPECT_FALSE(a.equivalent(none));
    EXPECT_FALSE(a.equivalent(other));
    EXPECT_FALSE(other.equivalent(a));

    // Equivalent ones are neither before the other; the rest are strictly
    // ordered, by material within a class.
    EXPECT_FALSE(a < b);
    EXPECT_FALSE(b < a);
    EXPECT_TRUE(a < c);
    EXPECT_FALSE(c < a);
    // A null material sorts before a real one.
    EXPECT_TRUE(none < a);
    EXPECT_FALSE(a < none);
    // Exactly one of the two holds, but which class comes first is left open.
    EXPECT_NE(a < other, other < a);
}

TEST(ShadingAlg, ClassDecidesBeforeMaterial)
{
    vx::Reference<Valued> low(new Valued(1)), high(new Valued(2));
    Alg<0> zeroLow(low), zeroHigh(high);
    Alg<1> oneLow(low), oneHigh(high);
    // Whichever class comes first, all of it comes before the other.
    const bool zeroFirst = zeroLow < oneLow;
    // The order found for one pair has to hold for the others, even where the material values
    // point the other way.
    EXPECT_EQ(zeroHigh < oneLow, zeroFirst);
    EXPECT_EQ(oneHigh < zeroLow, !zeroFirst);
    EXPECT_EQ(zeroLow < oneHigh, zeroFirst);
}

}  // namespace
