/*
 * Checks that convert carries values between plain C++ types and property-list items in both
 * directions. The reading tests preset the target to a recognisable value, so that a source of the
 * wrong kind or a null one can be seen to leave it alone. The clone converter differs: there a
 * null source clears the target. Points, vectors, colors and vx::vector travel as an Array of
 * Doubles, which the helper below builds for the tests.
 */
#include "Framework/PList/akPLSTConvert.h"

#include "Framework/PList/akPLSTView.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace akPLST {
namespace {

ItemRef doubles(std::initializer_list<double> values)
{
    vx::Reference<Array> array = new Array;
    for (double value : values)
        array->insert(new Double(value));
    return array;
}

TEST(akPLSTConvert, ToBool)
{
    struct Case {
        const char* name;
        ConstItemRef item;
        bool expected;  // the target starts as the opposite of a false result
    };
    // Zero of either sign is false and any other number is true; NaN compares unequal to zero, so
    // it counts as true.
    const Case cases[] = {
        {"Bool true", new Bool(true), true},    {"Double 0", new Double(0.0), false},
        {"Double -0", new Double(-0.0), false}, {"Double 2.5", new Double(2.5), true},
        {"Double NaN", new Double(NAN), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from the opposite value makes a convert that does nothing fail the case.
        bool target = !c.expected;
        convert(target, c.item);
        EXPECT_EQ(target, c.expected);
    }
    // The text "true" is not parsed: a String is no source for a bool, and neither is null, so the
    // target stays true.
    for (ConstItemRef untouched : {ConstItemRef(new String("true")), ConstItemRef()}) {
        bool target = true;
        convert(target, untouched);
        EXPECT_TRUE(target);
    }
}

TEST(akPLSTConvert, ToIntTruncatesAndSaturates)
{
    const struct {
        double value;
        // Truncation goes toward zero, so -2.7 gives -2 and not -3. Values beyond the range of int
        // stop at its ends; a plain cast of 1e300 would be undefined behaviour.
        int expected;
    } cases[] = {{2.7, 2}, {-2.7, -2}, {1e300, INT_MAX}, {-1e300, INT_MIN}, {INFINITY, INT_MAX}};
    for (const auto& c : cases) {
        int target = 7;
        convert(target, new Double(c.value));
        EXPECT_EQ(target, c.expected) << c.value;
    }
    int target = 7;
    // NaN has no nearest int, so unlike infinity it leaves the 7 in place, as do a String of
    // digits and null.
    convert(target, new Double(NAN));
    convert(target, new String("3"));
    convert(target, ConstItemRef());
    EXPECT_EQ(target, 7);
}

TEST(akPLSTConvert, ScalarsAndText)
{
    float f = 0;
    double d = 0;
    convert(f, new Double(0.1));
    convert(d, new Double(0.1));
    // The stored double is rounded to float on reading, so the result equals the literal 0.1f and
    // not the double 0.1.
    EXPECT_EQ(f, 0.1f);
    EXPECT_EQ(d, 0.1);

    vxString::CString narrow = "keep";
    convert(narrow, new Double(1));
    EXPECT_EQ(narrow, "keep");
    convert(narrow, new String("caf\xc3\xa9"));
    EXPECT_EQ(narrow, "caf\xc3\xa9");

    vxString::IString wide;
    // The String holds UTF-8: the two bytes c3 a9 become the one wide character 00e9, and
    // converting back below restores both bytes.
    convert(wide, new String("caf\xc3\xa9"));
    EXPECT_EQ(wide, vxString::IString(L"caf\u00e9"));

    ItemRef item;
    convert(item, wide);
    EXPECT_EQ(asString(item)->value(), "caf\xc3\xa9");
    // A literal decays to a pointer, which the language would rather turn into bool than into a
    // string class, so this checks that it becomes a String and not a Bool.
    convert(item, "text");
    EXPECT_EQ(asString(item)->value(), "text");
    convert(item, vxString::CString("c"));
    EXPECT_EQ(asString(item)->value(), "c");
    convert(item, true);
    EXPECT_TRUE(asBool(item)->value());
    convert(item, 1.5);
    EXPECT_EQ(asDouble(item)->value(), 1.5);
}

TEST(akPLSTConvert, IntBecomesADouble)
{
    ItemRef item = new Bool(false);
    // A second reference keeps the old item alive after item is replaced, so that its count can be
    // read: two before the conversion, one after.
    ItemRef old = item;
    convert(item, 42);
    EXPECT_EQ(item->type(), kDouble);
    EXPECT_EQ(asDouble(item)->value(), 42.0);
    EXPECT_EQ(old->refCount(), 1);  // the previous item was released
}

TEST(akPLSTConvert, GeometryFromArrays)
{
    vxLinear::Point2 point;
    // Elements beyond those needed are ignored, here the 99.
    convert(point, doubles({1, 2, 99}));
    EXPECT_EQ(point, vxLinear::Point2(1, 2));
    vxLinear::Vector vector;
    convert(vector, doubles({1, 2, 3}));
    EXPECT_EQ(vector, vxLinear::Vector(1, 2, 3));

    // Short arrays, other kinds and null leave the target whole.
    vx::Reference<Array> mixed = new Array;
    mixed->insert(new Double(5));
    mixed->insert(new String("y"));
    mixed->insert(new Double(6));
    // The sources with leading numbers catch a converter that writes as it reads: {5, 6} would
    // leave (5, 6, 9), and the mixed array would leave a 5 in front.
    for (ConstItemRef bad :
         {ConstItemRef(doubles({5, 6})), ConstItemRef(mixed), ConstItemRef(new Double(5)), ConstItemRef()}) {
        vxLinear::Vector kept(7, 8, 9);
        convert(kept, bad);
        EXPECT_EQ(kept, vxLinear::Vector(7, 8, 9));
    }
    vxLinear::Point2 kept(7, 8);
    convert(kept, doubles({5}));
    EXPECT_EQ(kept, vxLinear::Point2(7, 8));
}

TEST(akPLSTConvert, CloneConverter)
{
    ConstItemRef source = doubles({1, 2});
    ItemRef copy;
    convert(copy, source);
    ASSERT_TRUE(copy);
    // The source is const and the target is not, so the converter must clone rather than share the
    // item. Congruence compares structure and not values.
    EXPECT_NE(copy.get(), source.get());
    EXPECT_TRUE(copy->congruent(*source));
    convert(copy, ConstItemRef());
    EXPECT_FALSE(copy);
}

TEST(akPLSTConvert, Vectors)
{
    ItemRef item;
    convert(item, vx::vector<int>{3, -4});
    vx::vector<double> numbers{9};
    // The old 9 is replaced rather than appended to, and the ints come back as doubles because the
    // array holds Doubles.
    convert(numbers, item);
    ASSERT_EQ(numbers.size(), 2);
    EXPECT_EQ(numbers[0], 3.0);
    EXPECT_EQ(numbers[1], -4.0);

    vx::Reference<Array> texts = new Array;
    texts->insert(new String("a"));
    texts->insert(new Double(1));  // not a String: a default element
    texts->insert(nullptr);
    texts->insert(new String("b"));
    vx::vector<vxString::CString> strings{"old"};
    convert(strings, ConstItemRef(texts));
    // Elements that are no String still take their place as empty strings, so the indexes of the
    // vector match those of the array.
    ASSERT_EQ(strings.size(), 4);
    EXPECT_EQ(strings[0], "a");
    EXPECT_EQ(strings[1], "");
    EXPECT_EQ(strings[2], "");
    EXPECT_EQ(strings[3], "b");

    // A source that is no array leaves the vector with its four strings instead of emptying it.
    convert(strings, ConstItemRef(new String("not an array")));
    EXPECT_EQ(strings.size(), 4);
}

}  // namespace
}  // namespace akPLST

namespace akPLST {
namespace {

TEST(akPLSTConvert, Colors)
{
    vxUtil::Color color;
    convert(color, doubles({0.25, 0.5, 0.75, 1}));
    EXPECT_EQ(color.red, 0.25f);
    EXPECT_EQ(color.green, 0.5f);
    EXPECT_EQ(color.blue, 0.75f);
    EXPECT_EQ(color.alpha, 1.0f);

    vxUtil::Color kept{0.1f, 0.2f, 0.3f, 0.4f};
    // Three numbers are too few for a color, so the whole conversion is refused; the alpha of 0.4
    // shows that no default was filled in.
    convert(kept, doubles({1, 1, 1}));
    EXPECT_EQ(kept.alpha, 0.4f);

    ItemRef item;
    convert(item, vxUtil::Color{0.1f, 0.5f, 0, 1});
    vx::vector<double> channels;
    convert(channels, item);
    ASSERT_EQ(channels.size(), 4);
    EXPECT_EQ(channels[0], double(0.1f));  // the float widened, not 0.1
    EXPECT_EQ(channels[1], 0.5);

    // Byte channels are stored as they are, not scaled to the range 0 to 1: 128 becomes 128.0. The
    // vector is reused, and its size of four shows that it was refilled.
    convert(item, vxUtil::Color8{255, 128, 0, 255});
    convert(channels, item);
    ASSERT_EQ(channels.size(), 4);
    EXPECT_EQ(channels[0], 255.0);
    EXPECT_EQ(channels[1], 128.0);
    EXPECT_EQ(channels[2], 0.0);
    EXPECT_EQ(channels[3], 255.0);
}

}  // namespace
}  // namespace akPLST
