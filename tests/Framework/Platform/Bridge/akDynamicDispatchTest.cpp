/*
 * Checks how Qt values become engine items and back, and how calls travel between the platform and
 * the engine's function table in both directions. A recording function filed under "record" writes
 * down the arguments it receives as short texts and answers one of them, so a test can compare
 * what the engine saw with what came back. Each filing also sets the context mode in which the
 * function is called, and the host records that mode.
 */
#include "Framework/Platform/Bridge/akDynamicDispatch.h"

#include "Components/Base/Utility/vxUtilError.h"
#include "Framework/PList/akPLSTArray.h"
#include "Framework/PList/akPLSTDictionary.h"
#include "Framework/UI/akUIFunctionTable.h"
#include "akBridgeTestSupport.h"

#include <QStringList>
#include <QVariant>

namespace {

using akSupport::Context;

// What the last engine function was given, as item kinds and texts.
std::vector<std::string> s_dispatchSeen;

// The kind is part of the text, so a number and a string with the same digits stay distinct. Null
// is tested first because an empty reference has no type to ask for. Doubles print with six
// decimals, so 1 reads as "Double 1.000000"; collections give only their size.
std::string dispatchDescribe(const akPLST::ConstItemRef& item)
{
    if (!item)
        return "null";
    switch (item->type()) {
    case akPLST::kBool:
        return static_cast<const akPLST::Bool&>(*item).value() ? "Bool true" : "Bool false";
    case akPLST::kDouble:
        return "Double " + std::to_string(static_cast<const akPLST::Double&>(*item).value());
    case akPLST::kString:
        return std::string("String ") + static_cast<const akPLST::String&>(*item).value().asChar();
    case akPLST::kArray:
        return "Array " + std::to_string(static_cast<const akPLST::Array&>(*item).size());
    case akPLST::kDictionary:
        return "Dictionary " + std::to_string(static_cast<const akPLST::Dictionary&>(*item).size());
    }
    return "?";
}

/// Records its arguments and answers the first one back.
class RecordingFunction : public akDYD::Function {
public:
    RecordingFunction() : akDYD::Function("record") {}

protected:
    // The answer is the last argument: a call with 1, "b", null and "ü" gets "ü" back. Without
    // arguments it is an empty reference, which the caller sees as an invalid QVariant.
    akDYD::ArgRef onCall(const akDYD::Args& args) override
    {
        s_dispatchSeen.clear();
        for (const akDYD::ArgRef& arg : args) {
            const std::string text = dispatchDescribe(arg->item());
            // A Bare function's context arrives as a string holding a pointer, which differs from
            // run to run, so a fixed word stands in for it.
            s_dispatchSeen.push_back(text.rfind("String ptr:", 0) == 0 ? "context" : text);
        }
        return args.empty() ? akDYD::ArgRef() : args.back();
    }
};

class DynamicDispatchTest : public testing::Test {
protected:
    // Filing the name again replaces the mode used by later calls. The recorded modes are cleared
    // so that the next front entry comes from a call made after this one.
    void file(Context::Mode mode)
    {
        host.app->functionTable()->add(akUI::Function(new RecordingFunction, mode));
        host.app->modes.clear();
    }

    bridgetest::BridgeHost host;
};

TEST_F(DynamicDispatchTest, ValuesConvertBothWaysThroughNestedCollections)
{
    const QVariantMap value{
        {"name", QString::fromUtf8("Grüße")},
        {"flags", QVariantList{true, 2, 2.5f, QString::fromUtf8("東京"), QVariant()}},
        {"nested", QVariantMap{{QString::fromUtf8("clé"), QStringList{QString::fromUtf8("é"), "b"}}}},
        {"empty", QVariantList{}},
    };
    const akPLST::ItemRef item = akDynamicDispatch::objectAsItem(value);
    ASSERT_TRUE(item);
    EXPECT_EQ(dispatchDescribe(item), "Dictionary 4");
    // The casts are unchecked and rely on the item being a dictionary, as the line above expects,
    // with an array under "flags".
    const auto& flags = static_cast<const akPLST::Array&>(*static_cast<akPLST::Dictionary&>(*item).find("flags"));
    EXPECT_EQ(dispatchDescribe(flags[0]), "Double 1.000000") << "a bool enters as a number";
    EXPECT_EQ(dispatchDescribe(flags[3]), "String 東京");
    EXPECT_EQ(dispatchDescribe(flags[4]), "null");

    // The round trip is not exact: the bool and the integer come back as doubles, and the string
    // list as a plain list of values. Text beyond ASCII, the invalid entry and the empty list
    // survive as they were.
    const QVariantMap expected{
        {"name", QString::fromUtf8("Grüße")},
        {"flags", QVariantList{1.0, 2.0, 2.5, QString::fromUtf8("東京"), QVariant()}},
        {"nested", QVariantMap{{QString::fromUtf8("clé"), QVariantList{QString::fromUtf8("é"), "b"}}}},
        {"empty", QVariantList{}},
    };
    EXPECT_EQ(akDynamicDispatch::itemAsObject(item), QVariant(expected));
}

TEST_F(DynamicDispatchTest, ScalarsAndValuesWithoutCounterpart)
{
    EXPECT_EQ(akDynamicDispatch::itemAsObject(new akPLST::Bool(true)), QVariant(true));
    EXPECT_EQ(akDynamicDispatch::itemAsObject(new akPLST::Double(-3.5)), QVariant(-3.5));
    EXPECT_FALSE(akDynamicDispatch::itemAsObject(akPLST::ConstItemRef()).isValid());
    EXPECT_FALSE(akDynamicDispatch::objectAsItem(QVariant()));
    // A byte array has no matching item, so it converts to null just as an invalid value does.
    EXPECT_FALSE(akDynamicDispatch::objectAsItem(QVariant(QByteArray("bytes"))));
}

TEST_F(DynamicDispatchTest, CallsPassUpToFourValuesInTheFunctionsMode)
{
    file(Context::Momentary);
    EXPECT_FALSE(akDynamicDispatch::callFunction("record").isValid());
    EXPECT_TRUE(s_dispatchSeen.empty());
    // The bool has become a number on its way in, so the echoed answer is 1.0 and not true.
    EXPECT_EQ(akDynamicDispatch::callFunction("record", true), QVariant(1.0));
    EXPECT_EQ(s_dispatchSeen, (std::vector<std::string>{"Double 1.000000"}));
    EXPECT_EQ(akDynamicDispatch::callFunction("record", 1, "b", QVariant(), QString::fromUtf8("ü")),
              QVariant(QString::fromUtf8("ü")));
    EXPECT_EQ(s_dispatchSeen, (std::vector<std::string>{"Double 1.000000", "String b", "null", "String ü"}));
    EXPECT_EQ(host.app->modes.front(), Context::Momentary);

    file(Context::Bare);
    akDynamicDispatch::callFunction("record", 1, 2);
    EXPECT_EQ(s_dispatchSeen, (std::vector<std::string>{"context", "Double 1.000000", "Double 2.000000"}))
        << "a Bare function gets its context first";

    EXPECT_THROW(akDynamicDispatch::callFunction("no such function"), vxUtil::Error);
    // The screens' form reports the engine's error and answers nothing.
    EXPECT_FALSE(akDynamicDispatch::tryCallFunction("no such function").isValid());
    // The function is still the Bare one, whose arguments are the context, 1 and 2; the last of
    // them comes back.
    EXPECT_EQ(akDynamicDispatch::tryCallFunction("record", {1, 2}), QVariant(2.0));
}

TEST_F(DynamicDispatchTest, PlatformMethodsBecomeNamedFunctions)
{
    QVariantList given;
    // The function writes to a local of this test, so it must not be called once the test body has
    // ended.
    akDynamicDispatch::registerFunction("platformSum", [&](const QVariantList& args) {
        given = args;
        return QVariant(args.value(0).toDouble() + args.value(1).toDouble());
    });
    host.app->modes.clear();
    // A list has no numeric value and counts as 0, so the sum is 2 + 0. The recorded arguments
    // show that numbers inside the list were converted to doubles too.
    EXPECT_EQ(akDynamicDispatch::callFunction("platformSum", 2, QVariantList{1}), QVariant(2.0));
    EXPECT_EQ(given, (QVariantList{2.0, QVariantList{1.0}}));
    EXPECT_EQ(host.app->modes.front(), Context::Const);

    // The engine reaches it by name like any other function.
    akDYD::Args args;
    akDynamicDispatch::addArg(QString::fromUtf8("ä"), args);
    host.app->functionTable()->call(host.app.get(), "platformSum", args);
    // A single argument is enough: the missing second one reads as an invalid value, which also
    // counts as 0.
    EXPECT_EQ(given, (QVariantList{QString::fromUtf8("ä")}));

    akDynamicDispatch::registerFunction("platformSum", [&](const QVariantList&) { return QVariant(); });
    EXPECT_FALSE(akDynamicDispatch::callFunction("platformSum", 2, 3).isValid()) << "the second replaced the first";
    // The list still holds the one "ä" from the engine's call; had the first function run again,
    // it would hold two values.
    EXPECT_EQ(given.size(), 1);

    akDynamicDispatch::unregisterFunction("platformSum");
    // Removing a name that is already gone is accepted and changes nothing.
    akDynamicDispatch::unregisterFunction("platformSum");
    EXPECT_FALSE(host.app->functionTable()->find("platformSum").valid());
}

}  // namespace
