/*
 * Pins down the vector's length, assignment, dot product and scaled addition. Exact comparisons
 * are used throughout, since the order of a sum and the overwriting of operands are part of what
 * is checked.
 */
#include "Components/LinearAlgebra/defn/vxLANVector.h"

#include <gtest/gtest.h>

namespace vxLA {
namespace {

NVector vectorOf(std::initializer_list<double> values)
{
    NVector v(int(values.size()));
    int i = 0;
    for (double value : values)
        v[i++] = value;
    return v;
}

TEST(vxLANVector, StartsAsZerosAndNeverNegative)
{
    for (int n : {-3, 0, 1, 4}) {
        SCOPED_TRACE(n);
        const NVector v(n);
        ASSERT_EQ(v.size(), n > 0 ? n : 0);
        for (int i = 0; i < v.size(); ++i)
            EXPECT_EQ(v[i], 0.0);
    }
}

TEST(vxLANVector, AssignmentTakesLengthAndValues)
{
    // Assignment shrinks v from 5 to 2, while w already has the right length; both must end with
    // the source's values.
    NVector v(5);
    v = vectorOf({1, 2});
    EXPECT_EQ(v.size(), 2);
    EXPECT_EQ(v[1], 2.0);
    NVector w(2);
    w = vectorOf({3, 4});
    EXPECT_EQ(w[0], 3.0);
    EXPECT_EQ(w[1], 4.0);
}

TEST(vxLANVector, DotSumsFromTheLastIndexDown)
{
    EXPECT_EQ(NVector().dot(NVector()), 0.0);
    EXPECT_EQ(vectorOf({1, 2, 3}).dot(vectorOf({4, 5, 6})), 32.0);
    // Summed from the front the 1 would vanish into 1e16.
    EXPECT_EQ(vectorOf({1, 1e16, -1e16}).dot(vectorOf({1, 1, 1})), 1.0);
}

TEST(vxLANVector, PlusScalarTimesVectorMayOverwriteEitherOperand)
{
    NVector x = vectorOf({1, -2, 3});
    // The target is both operands here: 1 + 2 · 1 = 3. Below it is only the scaled one: 1 - 0.5 ·
    // 2 = 0.
    x.setToVectorPlusScalarTimesVector(x, 2.0, x);
    EXPECT_EQ(x[0], 3.0);
    EXPECT_EQ(x[1], -6.0);
    EXPECT_EQ(x[2], 9.0);

    const NVector a = vectorOf({1, 1, 1});
    NVector b = vectorOf({2, 4, 6});
    b.setToVectorPlusScalarTimesVector(a, -0.5, b);
    EXPECT_EQ(b[0], 0.0);
    EXPECT_EQ(b[1], -1.0);
    EXPECT_EQ(b[2], -2.0);
}

}  // namespace
}  // namespace vxLA
