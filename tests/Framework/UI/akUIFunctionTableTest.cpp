/*
 * Checks how FunctionTable finds an entry by name and runs it in the mode stored with it. Lookup
 * tries the table's own entries, then the sub-table; a call opens and closes a context on the
 * controller around the function. The functions called here leave their traces in two globals,
 * which the tests read afterwards, so a test that counts calls resets the counter first.
 */
#include "Framework/UI/akUIFunctionTable.h"

#include "Components/Base/Utility/vxUtilError.h"
#include "Framework/PList/akPLSTScalar.h"
#include "Framework/PList/akPLSTView.h"
#include "Framework/Support/akSupportTestController.h"

#include <gtest/gtest.h>

namespace {

using akSupport::Context;

int gTableCalls = 0;
void tableFirst()
{
    gTableCalls += 1;
}
void tableSecond()
{
    // Adds 10 where tableFirst adds 1, so the total tells which function ran: 10 is this one once,
    // 11 would be both.
    gTableCalls += 10;
}
// A Bare function receives the context of its call as its first argument.
Context::Mode gBareMode = Context::Undecided;
double tableBare(Context* context, int value)
{
    gBareMode = context->mode();
    return value * 2;
}

akUI::Function tableEntry(const char* name, void (*function)(), Context::Mode mode)
{
    return akUI::Function(akDYD::makeFunction(name, function), mode);
}

TEST(FunctionTable, OwnEntriesReplaceAndHideTheSubTables)
{
    akUI::FunctionTable table, tool;
    table.setSubTable(&tool);
    table.add(tableEntry("f", &tableFirst, Context::Const));
    table.add(tableEntry("f", &tableSecond, Context::ConstWithRedraw));
    tool.add(tableEntry("f", &tableFirst, Context::AppOnly));
    tool.add(tableEntry("toolOnly", &tableFirst, Context::NoTxn));

    const akUI::Function found = table.find("f");
    ASSERT_TRUE(found.valid());
    EXPECT_EQ(found.mode(), Context::ConstWithRedraw);
    gTableCalls = 0;
    found.function()->call(akDYD::Args());
    EXPECT_EQ(gTableCalls, 10);
    EXPECT_EQ(table.find("toolOnly").mode(), Context::NoTxn);

    table.remove("toolOnly");  // only the table's own entries
    EXPECT_TRUE(table.find("toolOnly").valid());
    // Removing the table's own entry uncovers the sub-table's "f", which was hidden but never
    // replaced.
    table.remove("f");
    EXPECT_EQ(table.find("f").mode(), Context::AppOnly);

    table.setSubTable(nullptr);
    // A failed lookup still returns a Function, and its mode is an ordinary value, so callers have
    // to test valid() to detect a missing name.
    const akUI::Function unknown = table.find("toolOnly");
    EXPECT_FALSE(unknown.valid());
    EXPECT_EQ(unknown.mode(), Context::Momentary);
    EXPECT_FALSE(table.find("F").valid());  // names are case-sensitive
}

TEST(FunctionTable, CallRunsTheEntryInItsModeAndRefusesUnknownNames)
{
    TestController controller;
    akUI::FunctionTable table;
    table.add(tableEntry("first", &tableFirst, Context::Const));
    gTableCalls = 0;
    // The function returns void, so the result tests false even though the call succeeded; the
    // counter proves that it ran.
    EXPECT_FALSE(table.call(&controller, "first", akDYD::Args()));
    EXPECT_EQ(gTableCalls, 1);
    EXPECT_EQ(controller.log, "begin Const depth 1; end Const depth 1; ");

    try {
        table.call(&controller, "missing", akDYD::Args());
        ADD_FAILURE() << "an unknown name was called";
    } catch (const vxUtil::Error& error) {
        EXPECT_STREQ(error.message(), "invalid function called: missing");
    }
}

TEST(FunctionTable, BareEntriesReceiveTheirContextFirst)
{
    TestController controller;
    akUI::FunctionTable table;
    table.add(akUI::Function(akDYD::makeFunction("bare", &tableBare), Context::Bare));
    akDYD::Args args;
    // Only the int is passed; the table puts the context in front of it, and 21 comes back doubled
    // as 42.
    args.push_back(akDYD::ArgRef(new akDYD::Arg(21)));
    const akDYD::ArgRef result = table.call(&controller, "bare", args);
    EXPECT_EQ(akPLST::asDouble(result->item())->value(), 42);
    EXPECT_EQ(gBareMode, Context::Bare);

    // The same function outside Bare mode has no context to read.
    table.add(akUI::Function(akDYD::makeFunction("bare", &tableBare), Context::Const));
    // The add above replaced the Bare entry of that name, so the single argument now meets a
    // function of two parameters.
    EXPECT_THROW(table.call(&controller, "bare", args), vxUtil::Error);
}

}  // namespace
