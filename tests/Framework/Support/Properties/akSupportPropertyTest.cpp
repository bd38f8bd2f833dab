/*
 * Checks plain untransacted properties, property sets, the typed get and set helpers and the typed
 * handle, with no transaction manager involved. The tests build a property around a property-list
 * item, write or read it through the helpers, then look at the stored item itself to see which
 * form it took. A small helper flattens array items to doubles, so that a value and its range can
 * be compared in one step. Each test makes its own properties, so no state passes from one to the
 * next.
 */
#include "Framework/Support/Properties/akSupportPropertyAccess.h"
#include "Framework/Support/Properties/akSupportPropertySet.h"
#include "Framework/Support/Properties/akSupportPropertyT.h"
#include "Framework/Support/Properties/akSupportUnTxdProperty.h"

#include "Framework/PList/akPLSTConvert.h"
#include "Framework/PList/akPLSTScalar.h"
#include "Framework/PList/akPLSTTestTrees.h"
#include "Framework/PList/akPLSTView.h"

#include <gtest/gtest.h>

#include <vector>

using akSupport::Property;
using akSupport::UnTxdProperty;

namespace {

using akPLST::test::numbers;

// An item that is not an array gives an empty vector, so losing the bounded form shows up as a
// failed comparison and not as a crash. An element that is not a double becomes -999, which no
// expected list contains.
std::vector<double> numbersOf(const akPLST::ConstItemRef& item)
{
    std::vector<double> values;
    auto array = akPLST::asArray(item);
    if (!array)
        return values;
    for (const akPLST::ItemRef& element : array->array())
        values.push_back(akPLST::asDouble(element) ? akPLST::asDouble(element)->value() : -999);
    return values;
}

vx::Reference<Property> property(const char* name, akPLST::ConstItemRef value)
{
    return UnTxdProperty::create(name, value);
}

// A name without a dot is its own basename, and a trailing dot leaves nothing after it:
// "ak.tools." gives "".
TEST(Property, BasenameIsThePartAfterTheLastDot)
{
    const struct {
        const char* name;
        const char* basename;
    } cases[] = {
        {"ak.sculpt.symmetry", "symmetry"},
        {"ak.tools.PaintBrush.size", "size"},
        {"size", "size"},
        {"ak.tools.", ""},
        {"", ""},
    };
    // The name is streamed into the failure text because the loop alone does not tell which row
    // failed.
    for (const auto& c : cases)
        EXPECT_STREQ(Property::createUnTxd(c.name)->basename().asChar(), c.basename) << c.name;
}

// A new property holds a null item, not a default value. It has no transaction signal either, so
// code that connects to getSigTxnModified must test it for null first.
TEST(Property, CreateUnTxdStartsEmpty)
{
    vx::Reference<Property> p = Property::createUnTxd("ak.viewport.pixelsPerInch");
    EXPECT_FALSE(p->get());
    EXPECT_FALSE(p->isTransacted());
    EXPECT_EQ(p->getSigTxnModified(), nullptr);
    EXPECT_STREQ(p->name().asChar(), "ak.viewport.pixelsPerInch");
}

TEST(PropertySet, InsertReplacesByNameAndFindTakesAReference)
{
    vx::Reference<akSupport::PropertySet> set = new akSupport::PropertySet;
    vx::Reference<Property> first = Property::createUnTxd("ak.b");
    vx::Reference<Property> second = Property::createUnTxd("ak.b");
    set->insert(first);
    set->insert(Property::createUnTxd("ak.a"));
    set->insert(vx::Reference<Property>());  // ignored
    const akSupport::PropertySet& view = *set;
    EXPECT_EQ(view.find("ak.b").get(), first.get());

    // second was created, not cloned, so it has its own record in spite of the equal name. The
    // record behind first therefore still counts one holder after first has left the set.
    UnTxdProperty* raw = static_cast<UnTxdProperty*>(first.get());
    set->insert(second);
    EXPECT_EQ(raw->data()->properties().size(), 1);  // first still alive, held here only
    EXPECT_EQ(set->find("ak.b").get(), second.get());
    EXPECT_FALSE(set->find("ak.c"));
    EXPECT_FALSE(set->find("ak"));  // names are looked up whole

    std::vector<std::string> names;
    for (const auto& entry : set->getMap())
        names.push_back(entry.first.asChar());
    // The map is walked in name order, so "ak.a" comes first although it was inserted later. Two
    // entries also show that the null insert added none.
    EXPECT_EQ(names, (std::vector<std::string>{"ak.a", "ak.b"}));
}

TEST(PropertyAccess, BoundedFormIsAnArrayOfExactlyThreeDoubles)
{
    // Three elements, but the middle one is text that only looks like a number: the count alone
    // must not make it bounded.
    vx::Reference<akPLST::Array> withString = new akPLST::Array;
    withString->insert(new akPLST::Double(1));
    withString->insert(new akPLST::String("2"));
    withString->insert(new akPLST::Double(3));
    const struct {
        akPLST::ItemRef value;
        bool bounded;
    } cases[] = {
        {numbers({0.5, 0, 1}), true}, {numbers({0.5, 0}), false},     {numbers({0.5, 0, 1, 2}), false},
        {withString, false},          {new akPLST::Double(3), false}, {akPLST::ItemRef(), false},
    };
    // Both predicates must agree on each row, since a bounded int is stored as doubles too and has
    // no form of its own.
    for (const auto& c : cases) {
        vx::Reference<Property> p = property("ak.x", c.value);
        EXPECT_EQ(akSupport::isBoundedDouble(p), c.bounded);
        EXPECT_EQ(akSupport::isBoundedInt(p), c.bounded);
    }
}

// A bounded value is the array value, minimum, maximum. Setting a number replaces the first
// element only: {0.5, 0, 1} set to 0.25 becomes {0.25, 0, 1}.
TEST(PropertyAccess, NumbersKeepTheRangeOfABoundedValue)
{
    vx::Reference<Property> bounded = property("ak.tools.Brush.size", numbers({0.5, 0, 1}));
    // Starts at a value the property does not hold, so that 0.5 can only come from get.
    double d = -1;
    akSupport::get<double>(bounded, d);
    EXPECT_EQ(d, 0.5);

    EXPECT_TRUE(akSupport::set(bounded, 0.25));
    EXPECT_EQ(numbersOf(bounded->get()), (std::vector<double>{0.25, 0, 1}));
    akSupport::set(bounded, 12.0);  // no clamping
    EXPECT_EQ(numbersOf(bounded->get()), (std::vector<double>{12, 0, 1}));

    vx::Reference<Property> plain = property("ak.x", new akPLST::Double(3));
    akSupport::set(plain, 0.25);
    ASSERT_TRUE(akPLST::asDouble(plain->get()));
    EXPECT_EQ(akPLST::asDouble(plain->get())->value(), 0.25);
    // An int argument is still stored as a double item, which is why asDouble finds 7.0 here.
    akSupport::set(plain, 7);
    EXPECT_EQ(akPLST::asDouble(plain->get())->value(), 7.0);

    vx::Reference<Property> boundedInt = property("ak.n", numbers({2, 1, 9}));
    // 20 lies above the maximum of 9 and is kept, so ints are not clamped either.
    akSupport::set(boundedInt, 20);
    EXPECT_EQ(numbersOf(boundedInt->get()), (std::vector<double>{20, 1, 9}));
    int i = 0;
    akSupport::get<int>(boundedInt, i);
    EXPECT_EQ(i, 20);
    akSupport::BoundedInt b = akSupport::get<akSupport::BoundedInt>(boundedInt);
    EXPECT_EQ(b.maxValue(), 9);
}

// One property takes a different form with each set, so a set must replace the old item and not
// depend on what it was.
TEST(PropertyAccess, TypedValuesRoundTrip)
{
    vx::Reference<Property> p = Property::createUnTxd("ak.x");
    EXPECT_TRUE(akSupport::set<bool>(p, true, akSupport::ModComplete));
    EXPECT_TRUE(akSupport::get<bool>(p));
    akSupport::set<vxString::CString>(p, "brush", akSupport::ModComplete);
    EXPECT_STREQ(akSupport::get<vxString::CString>(p).asChar(), "brush");
    akSupport::set<vxUtil::Color>(p, vxUtil::Color{0.25f, 0.5f, 0.75f, 1}, akSupport::ModComplete);
    // 0.75 has an exact binary form, so the comparison holds whether the channel was stored as
    // float or double.
    EXPECT_EQ(akSupport::get<vxUtil::Color>(p).blue, 0.75f);
    akSupport::set<vxUtil::Color8>(p, vxUtil::Color8{1, 2, 3, 4}, akSupport::ModComplete);
    // The 8-bit channels are stored as they are, not scaled to the range 0 to 1.
    EXPECT_EQ(numbersOf(p->get()), (std::vector<double>{1, 2, 3, 4}));
    akSupport::set<akSupport::BoundedDouble>(p, akSupport::BoundedDouble(2, 1, 3), akSupport::ModComplete);
    // The position within the range: (2 - 1) / (3 - 1) = 0.5.
    EXPECT_EQ(akSupport::get<akSupport::BoundedDouble>(p).fractionalValue(), 0.5);

    akPLST::ConstItemRef item = new akPLST::String("as is");
    akSupport::set<akPLST::ConstItemRef>(p, item, akSupport::ModComplete);
    // Compares pointers: an item passed as such is stored itself, not as a copy.
    EXPECT_EQ(p->get().get(), item.get());
}

// The form with an output argument leaves it alone when the item does not fit, and the text "3" is
// not parsed as a number. The form that returns a value falls back to a default.
TEST(PropertyAccess, OtherFormsAndMissingPropertiesReadSafely)
{
    vx::Reference<Property> text = property("ak.x", new akPLST::String("3"));
    double d = 42;
    akSupport::get<double>(text, d);
    EXPECT_EQ(d, 42);
    int i = 42;
    akSupport::get<int>(Property::createUnTxd("ak.empty"), i);
    EXPECT_EQ(i, 42);
    EXPECT_EQ(akSupport::get<akSupport::BoundedDouble>(text).minValue(), 1);  // the default, unset
    EXPECT_EQ(akSupport::get<vxUtil::Color>(text).alpha, 1);                  // opaque black

    vx::Reference<Property> none;
    EXPECT_FALSE(akSupport::set(none, 1.0));
    EXPECT_FALSE(akSupport::get<bool>(none));
}

TEST(PropertyT, ReadsThroughTheBoundedAwareFormsAndColourDefault)
{
    akSupport::PropertyT<double> size(property("ak.tools.Brush.size", numbers({0.3, 0, 1})));
    EXPECT_EQ(size.get(), 0.3);

    akSupport::PropertyT<vxUtil::Color> colour(Property::createUnTxd("ak.tools.Brush.color"));
    const vxUtil::Color c = colour.get();
    EXPECT_EQ(c.red, 0);
    EXPECT_EQ(c.alpha, 1);  // opaque black
    // After reset the handle has no property at all, and reading it must still give the default
    // colour.
    colour.reset();
    EXPECT_FALSE(colour.pty());
    EXPECT_EQ(colour.get().alpha, 1);

    akSupport::PropertyT<bool> flag(property("ak.sculpt.symmetry", new akPLST::Bool(true)));
    EXPECT_TRUE(flag.get());
}

}  // namespace
