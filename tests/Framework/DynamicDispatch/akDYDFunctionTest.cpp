/*
 * Tests how functions wrapped by makeFunction are called through a list of generic arguments. The
 * wrapped functions are plain free functions: the takers note what reached them in the global
 * gReceived, and the givers return fixed values or a global item. Small helpers turn C++ values
 * into arguments, so that each test can build a list, call the wrapper and compare what arrived or
 * came back. The fixture clears gReceived before each test, which lets the error test rely on a
 * call count that starts at zero.
 */
#include "Framework/DynamicDispatch/akDYDFunction.h"

#include "Components/Base/Utility/vxUtilError.h"
#include "Framework/PList/akPLSTDictionary.h"
#include "Framework/PList/akPLSTScalar.h"
#include "Framework/PList/akPLSTView.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using akDYD::Arg;
using akDYD::ArgRef;
using akDYD::Args;
using vxString::CString;

// What the wrapped functions last received.
struct Received {
    int calls = 0;
    int number = 0;
    bool flag = false;
    double real = 0;
    std::string text;
    vxLinear::Point2 point;
    vxUtil::Color color;
    akPLST::ConstItemRef item;
};
// Global because the wrapped functions are bare function pointers and have no object to record
// into.
Received gReceived;

void takeInt(int value)
{
    ++gReceived.calls;
    gReceived.number = value;
}
void takeBool(bool value)
{
    ++gReceived.calls;
    gReceived.flag = value;
}
void takeIntAndText(int value, const CString& text)
{
    ++gReceived.calls;
    gReceived.number = value;
    gReceived.text = text.asChar();
}
// Returns a value, so one call can check both the parameters and the result. It leaves
// gReceived.calls alone.
bool takeAll(double real, const vxString::IString& text, const vxLinear::Point2& point, vxUtil::Color color)
{
    gReceived.real = real;
    gReceived.text = text.asUTF8();
    gReceived.point = point;
    gReceived.color = color;
    return true;
}
void takeItem(akPLST::ConstItemRef item)
{
    ++gReceived.calls;
    gReceived.item = item;
}
vx::vector<int> giveInts()
{
    vx::vector<int> values;
    values.push_back(3);
    values.push_back(-1);
    return values;
}
vxString::IString giveWide()
{
    // The text holds two-byte UTF-8 sequences, so the encoding is named explicitly; the result
    // test expects the same bytes back.
    return vxString::IString("gr\xc3\xbc\xc3\x9f", vxString::UTF8);
}
CString giveNarrow()
{
    return CString("plain");
}
// Kept outside giveItem so the test can compare the returned item with this one.
akPLST::ConstItemRef gGivenItem;
akPLST::ConstItemRef giveItem()
{
    return gGivenItem;
}

ArgRef number(double value)
{
    return ArgRef(new Arg(value));
}
ArgRef text(const char* value)
{
    return ArgRef(new Arg(CString(value)));
}
// The same kind of list serves points and colours; the receiving parameter decides how many
// numbers it accepts.
ArgRef numbers(std::initializer_list<double> values)
{
    vx::vector<double> list;
    for (double value : values)
        list.push_back(value);
    return ArgRef(new Arg(list));
}
// Position in the list decides the parameter. A null reference is kept as an entry, which the
// error test uses.
Args argsOf(std::initializer_list<ArgRef> values)
{
    Args args;
    for (const ArgRef& value : values)
        args.push_back(value);
    return args;
}

class TypedCall : public testing::Test {
protected:
    void SetUp() override { gReceived = Received(); }
};

TEST_F(TypedCall, NumbersTruncateTowardZeroAndBooleansComeFromNumbers)
{
    // 0.5 separates the two conversions: it truncates to 0 yet is true, so the Boolean is not
    // taken from the truncated integer. Negative zero is still false.
    const struct {
        double given;
        int asInt;
        bool asBool;
    } cases[] = {{2.9, 2, true}, {-2.9, -2, true}, {0.5, 0, true}, {0, 0, false}, {-0.0, 0, false}};
    auto intFunction = akDYD::makeFunction("takeInt", &takeInt);
    auto boolFunction = akDYD::makeFunction("takeBool", &takeBool);
    for (const auto& c : cases) {
        intFunction->call(argsOf({number(c.given)}));
        boolFunction->call(argsOf({number(c.given)}));
        EXPECT_EQ(gReceived.number, c.asInt) << c.given;
        EXPECT_EQ(gReceived.flag, c.asBool) << c.given;
    }
    // The last case above left the flag false, so true here can only come from this call.
    boolFunction->call(argsOf({ArgRef(new Arg(true))}));
    EXPECT_TRUE(gReceived.flag);
}

TEST_F(TypedCall, ReadsEveryParameterKindAndIgnoresExtraArguments)
{
    auto function = akDYD::makeFunction("takeAll", &takeAll);
    // Six arguments for four parameters: the trailing text and the 9 must be ignored. The
    // fractions are exact in binary, so the float colour channels can be compared for equality.
    const ArgRef result = function->call(argsOf({number(1.5), text("gr\xc3\xbc\xc3\x9f"), numbers({3, 4}),
                                                 numbers({0.25, 0.5, 0.75, 0.125}), text("extra"), number(9)}));
    EXPECT_EQ(gReceived.real, 1.5);
    EXPECT_EQ(gReceived.text, "gr\xc3\xbc\xc3\x9f");
    EXPECT_EQ(gReceived.point, vxLinear::Point2(3, 4));
    EXPECT_EQ(gReceived.color.red, 0.25f);
    EXPECT_EQ(gReceived.color.green, 0.5f);
    EXPECT_EQ(gReceived.color.blue, 0.75f);
    EXPECT_EQ(gReceived.color.alpha, 0.125f);
    // Stops the test here if there is no Boolean result, since the next line dereferences it.
    ASSERT_TRUE(result && akPLST::asBool(result->item()));
    EXPECT_TRUE(akPLST::asBool(result->item())->value());

    // A colour of three numbers is opaque.
    function->call(argsOf({number(1.5), text(""), numbers({3, 4}), numbers({0.25, 0.5, 0.75})}));
    EXPECT_EQ(gReceived.color.blue, 0.75f);
    // Alpha was 0.125 after the first call, so 1 shows that it was filled in and not left over.
    EXPECT_EQ(gReceived.color.alpha, 1.0f);
}

TEST_F(TypedCall, ItemParameterTakesTheItemItselfNullIncluded)
{
    auto function = akDYD::makeFunction("takeItem", &takeItem);
    akPLST::ConstItemRef dictionary(new akPLST::Dictionary);
    function->call(argsOf({ArgRef(new Arg(dictionary))}));
    EXPECT_EQ(gReceived.item, dictionary);
    // The argument is present but its item is null. An item parameter accepts that, while a number
    // parameter rejects it in the error test below.
    function->call(argsOf({ArgRef(new Arg(akPLST::ConstItemRef()))}));
    EXPECT_FALSE(gReceived.item);
    EXPECT_EQ(gReceived.calls, 2);
}

TEST_F(TypedCall, ResultsBecomeItems)
{
    // A void function yields a null result reference, not an argument holding a null item.
    EXPECT_FALSE(akDYD::makeFunction("takeInt", &takeInt)->call(argsOf({number(1)})));

    const ArgRef ints = akDYD::makeFunction("giveInts", &giveInts)->call(Args());
    vx::Reference<const akPLST::Array> array = akPLST::asArray(ints->item());
    ASSERT_TRUE(array);
    ASSERT_EQ(array->size(), 2);
    // Integer elements come back as double items.
    EXPECT_EQ(akPLST::asDouble(array->objectAt(0))->value(), 3);
    EXPECT_EQ(akPLST::asDouble(array->objectAt(1))->value(), -1);

    const ArgRef wide = akDYD::makeFunction("giveWide", &giveWide)->call(Args());
    EXPECT_STREQ(akPLST::asString(wide->item())->value().asChar(), "gr\xc3\xbc\xc3\x9f");
    const ArgRef narrow = akDYD::makeFunction("giveNarrow", &giveNarrow)->call(Args());
    EXPECT_STREQ(akPLST::asString(narrow->item())->value().asChar(), "plain");

    gGivenItem = new akPLST::Double(7);
    const ArgRef item = akDYD::makeFunction("giveItem", &giveItem)->call(Args());
    EXPECT_EQ(item->item(), gGivenItem);
    // Drops the global's reference so the item does not live on past this test.
    gGivenItem = nullptr;
}

TEST_F(TypedCall, MissingOrMismatchedArgumentsFailBeforeTheCall)
{
    auto twoArguments = akDYD::makeFunction("pair", &takeIntAndText);
    auto takeAllFunction = akDYD::makeFunction("takeAll", &takeAll);
    auto boolFunction = akDYD::makeFunction("takeBool", &takeBool);
    // Messages use the name given to makeFunction, here "pair", and count arguments from 1. A list
    // that is too short reports a missing argument, whereas a null entry reports a wrong type. The
    // table holds raw pointers, so the wrappers above must outlive it.
    const struct {
        akDYD::Function* function;
        Args args;
        const char* message;
    } cases[] = {
        {twoArguments.get(), Args(), "pair: argument 1 is missing"},
        {twoArguments.get(), argsOf({number(1)}), "pair: argument 2 is missing"},
        {twoArguments.get(), argsOf({text("1"), text("a")}), "pair: argument 1 is not a number"},
        {twoArguments.get(), argsOf({number(1), number(2)}), "pair: argument 2 is not a string"},
        {twoArguments.get(), argsOf({ArgRef(), text("a")}), "pair: argument 1 is not a number"},
        {twoArguments.get(), argsOf({ArgRef(new Arg(akPLST::ConstItemRef())), text("a")}),
         "pair: argument 1 is not a number"},
        {takeAllFunction.get(), argsOf({number(1), text("a"), numbers({3}), numbers({0, 0, 0, 1})}),
         "takeAll: argument 3 is not an array of two numbers"},
        {takeAllFunction.get(), argsOf({number(1), text("a"), numbers({3, 4}), numbers({0, 0})}),
         "takeAll: argument 4 is not an array of three or four numbers"},
        {boolFunction.get(), argsOf({text("yes")}),
         "takeBool: argument 1 is not a Boolean or a number"},
    };
    for (const auto& c : cases) {
        try {
            c.function->call(c.args);
            // Reached only when the call did not throw; it records the failure and lets the
            // remaining cases run.
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const vxUtil::Error& error) {
            EXPECT_STREQ(error.message(), c.message);
        }
    }
    // takeIntAndText and takeBool count each entry, so zero shows they were never entered, even
    // for the pair 1, 2, where the first argument was valid.
    EXPECT_EQ(gReceived.calls, 0);
}

}  // namespace
