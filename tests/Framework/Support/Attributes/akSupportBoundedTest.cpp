/*
 * Checks numbers that carry a minimum and a maximum, and their conversion to and from
 * property-list arrays. The bounds describe the value but do not restrict it, so values outside
 * them are kept as they are. In a property list the form is an array of exactly three doubles:
 * value, minimum, maximum. Reading anything else leaves the target as it was.
 */
#include "Framework/Support/Attributes/akSupportBoundedConvert.h"

#include "Framework/PList/akPLSTArray.h"
#include "Framework/PList/akPLSTScalar.h"
#include "Framework/PList/akPLSTTestTrees.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using akPLST::test::numbers;

// The casts are unchecked, so the item must be a non-null array that holds nothing but doubles.
std::vector<double> numbersOf(const akPLST::ItemRef& item)
{
    std::vector<double> values;
    const auto& array = static_cast<const akPLST::Array&>(*item);
    for (const akPLST::ItemRef& element : array.array())
        values.push_back(static_cast<const akPLST::Double&>(*element).value());
    return values;
}

TEST(BoundedDouble, FractionIsUnclampedAndUnguarded)
{
    EXPECT_DOUBLE_EQ(akSupport::BoundedDouble().fractionalValue(), 1.0);  // (0 - 1) / (0 - 1)

    akSupport::BoundedDouble b(5, 0, 10);
    EXPECT_DOUBLE_EQ(b.fractionalValue(), 0.5);
    // (15 - 0) / (10 - 0) = 1.5, so a value beyond the bounds gives a fraction outside 0 to 1.
    EXPECT_DOUBLE_EQ(b.fractionalValue(15), 1.5);
    EXPECT_DOUBLE_EQ(b.fractionalValue(-5), -0.5);

    b.setValue(20);
    EXPECT_EQ(b.value(), 20);
    EXPECT_EQ(b.minValue(), 0);
    EXPECT_EQ(b.maxValue(), 10);

    // Equal bounds divide by zero: 1 / 0 is infinite and 0 / 0 is not a number. Callers must allow
    // for both.
    EXPECT_TRUE(std::isinf(akSupport::BoundedDouble(3, 2, 2).fractionalValue()));
    EXPECT_TRUE(std::isnan(akSupport::BoundedDouble(2, 2, 2).fractionalValue()));
}

TEST(BoundedDouble, RangeRoundTrips)
{
    akSupport::BoundedDouble b(0.5, vxLinear::Range1d(-1, 4));
    EXPECT_EQ(b.minValue(), -1);
    EXPECT_EQ(b.maxValue(), 4);
    EXPECT_EQ(b.range(), vxLinear::Range1d(-1, 4));
    // The default minimum of 1 lies above the maximum of 0, and such a pair reads as an unbounded
    // range.
    EXPECT_TRUE(akSupport::BoundedDouble().range().isUnbounded());
}

TEST(BoundedInt, DefaultIsUnsetAndSetValueIsUnclamped)
{
    akSupport::BoundedInt b;
    EXPECT_EQ(b.value(), 0);
    EXPECT_EQ(b.minValue(), 1);
    EXPECT_EQ(b.maxValue(), 0);
    b = akSupport::BoundedInt(3, 0, 5);
    b.setValue(9);
    EXPECT_EQ(b.value(), 9);
    EXPECT_EQ(b.maxValue(), 5);
}

TEST(BoundedConvert, WritesThreeDoublesValueFirst)
{
    akPLST::ItemRef item;
    akPLST::convert(item, akSupport::BoundedInt(3, 1, 7));
    EXPECT_EQ(numbersOf(item), (std::vector<double>{3, 1, 7}));
    akPLST::convert(item, akSupport::BoundedDouble(0.25, -1.5, 2));
    EXPECT_EQ(numbersOf(item), (std::vector<double>{0.25, -1.5, 2}));
}

TEST(BoundedConvert, DoubleRoundTripIsExact)
{
    // These values need their full precision or a large exponent, so any rounding on the way would
    // fail the exact comparisons below.
    const akSupport::BoundedDouble original(0.1 + 0.2, 1.0 / 3.0, 1e300);
    akPLST::ItemRef item;
    akPLST::convert(item, original);
    akSupport::BoundedDouble back;
    akPLST::convert(back, item);
    EXPECT_EQ(back.value(), original.value());
    EXPECT_EQ(back.minValue(), original.minValue());
    EXPECT_EQ(back.maxValue(), original.maxValue());
}

TEST(BoundedConvert, IntReadTruncatesTowardZero)
{
    akSupport::BoundedInt b;
    // -1.5 tells truncation from rounding down: it becomes -1, not -2.
    akPLST::convert(b, numbers({2.9, -1.5, 7.0}));
    EXPECT_EQ(b.value(), 2);
    EXPECT_EQ(b.minValue(), -1);
    EXPECT_EQ(b.maxValue(), 7);
}

TEST(BoundedConvert, OtherFormsLeaveTheTargetUnchanged)
{
    // Has the right length but a string in the middle, so counting the elements is not enough to
    // recognize the form.
    vx::Reference<akPLST::Array> withString = new akPLST::Array;
    withString->insert(new akPLST::Double(1));
    withString->insert(new akPLST::String("2"));
    withString->insert(new akPLST::Double(3));
    const akPLST::ItemRef cases[] = {
        akPLST::ItemRef(), new akPLST::Double(4), numbers({1, 2}), numbers({1, 2, 3, 4}), withString,
    };
    for (const akPLST::ItemRef& item : cases) {
        EXPECT_FALSE(akSupport::isBoundedItem(item));
        akSupport::BoundedDouble d(5, 0, 10);
        akPLST::convert(d, item);
        EXPECT_EQ(d.value(), 5);
        EXPECT_EQ(d.maxValue(), 10);
        akSupport::BoundedInt i(5, 0, 10);
        akPLST::convert(i, item);
        EXPECT_EQ(i.value(), 5);
        EXPECT_EQ(i.minValue(), 0);
    }
    EXPECT_TRUE(akSupport::isBoundedItem(numbers({1, 2, 3})));
}

}  // namespace
