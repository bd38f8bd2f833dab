#include "Framework/UI/akUIRunScript.h"

#include "Components/Base/Utility/vxUtilError.h"
#include "Framework/PList/akPLSTScalar.h"
#include "Framework/PList/akPLSTView.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Support/akSupportTestController.h"
#include "Framework/UI/akUIFunctionTable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using akSupport::Context;
using vxString::CString;

akPLST::ConstItemRef scriptEcho(akPLST::ConstItemRef item)
{
    return item;
}
void scriptNothing() {}
void scriptFail()
{
    throw vxUtil::Error(1, "broken");
}
CString scriptJoin(const CString& text, int count)
{
    CString joined;
    joined.format("%s%d", text.asChar(), count);
    return joined;
}

// An interpreter over a function table with a few functions and the script
// functions, the table and a controller installed as services.
class ScriptBridgeTest : public testing::Test {
protected:
    ScriptBridgeTest()
    {
        table.add(akUI::Function(akDYD::makeFunction("echo", &scriptEcho), Context::Const));
        table.add(akUI::Function(akDYD::makeFunction("nothing", &scriptNothing), Context::Momentary));
        table.add(akUI::Function(akDYD::makeFunction("fail", &scriptFail), Context::Momentary));
        table.add(akUI::Function(akDYD::makeFunction("join", &scriptJoin), Context::Const));
        akUI::addScriptFunctions(table);
        services.add(&table);
        services.add<akSupport::ContextController>(&controller);
        akSupport::setCallInfoFunc([this]() -> akSupport::CallInfo& { return services; });
        L = akUI::createLuaState(limits());
    }
    ~ScriptBridgeTest() override
    {
        akUI::destroyLuaState(L);
        akSupport::setCallInfoFunc(nullptr);
    }
    static akRES::LuaLimits limits()
    {
        akRES::LuaLimits small;
        small.steps = 200000;
        return small;
    }

    std::string run(const std::string& text) { return akUI::runScript(L, text.c_str()).asChar(); }

    // The named functions called as a screen would call them.
    akDYD::ArgRef callByName(const char* name, std::initializer_list<akPLST::ConstItemRef> items)
    {
        akDYD::Args args;
        for (const akPLST::ConstItemRef& item : items)
            args.push_back(akDYD::ArgRef(new akDYD::Arg(item)));
        return table.call(&controller, name, args);
    }

    TestController controller;
    akUI::FunctionTable table;
    akSupport::CallInfo services;
    lua_State* L = nullptr;
};

akPLST::ConstItemRef scriptText(const std::string& text)
{
    return akPLST::ConstItemRef(new akPLST::String(text.c_str()));
}

TEST_F(ScriptBridgeTest, PrintCollectsEveryRunsOutput)
{
    EXPECT_EQ(run("ak.print('a', 1)"), "a 1 \n");
    EXPECT_EQ(run("ak.print() ak.print(true, nil, {}, 2.5)"), "a 1 \n\n   2.5 \n");
    // A failing run reports only its failure; the output stays.
    EXPECT_EQ(run("ak.print('lost') ak.nosuch()"), "Script failed: invalid function called: nosuch\n");
    EXPECT_EQ(run("ak.print('b')"), "a 1 \n\n   2.5 \nlost \nb \n");
}

TEST_F(ScriptBridgeTest, ValuesCrossAsPropertyListItems)
{
    EXPECT_EQ(run("local t = ak.echo({ 1, 'two', { x = true } })\n"
                  "ak.print(#t, t[1], t[2], tostring(t[3].x))\n"
                  "local none = ak.nothing()\n"
                  "ak.print(tostring(none), ak.join('n', 2.9), ak.join('n', -2.9))"),
              "3 1 two true \nnil n2 n-2 \n");
    EXPECT_EQ(controller.log.find("begin Const depth 1; end Const depth 1; begin Momentary"), 0u) << controller.log;
}

TEST_F(ScriptBridgeTest, ErrorsReachTheScriptAsLuaErrors)
{
    EXPECT_EQ(run("local ok, message = pcall(ak.fail) ak.print(tostring(ok), message)"), "false broken \n");
    EXPECT_EQ(run("ak.join('n')"), "Script failed: join: argument 2 is missing\n");
    EXPECT_EQ(run("ak.join(1, 2)"), "Script failed: join: argument 1 is not a string\n");
    EXPECT_EQ(run("ak.print("), "Script failed: [string \"ak.print(\"]:1: unexpected symbol near '<eof>'\n");
    // A cap once reached cannot be caught.
    for (const char* loop : {"while true do end", "while true do pcall(function() while true do end end) end"}) {
        const std::string result = run(loop);
        EXPECT_EQ(result.rfind("Script failed: script: stopped after", 0), 0u) << result;
    }
}

TEST_F(ScriptBridgeTest, ScriptsRunInTheSandbox)
{
    EXPECT_EQ(run("ak.print(type(io), type(os), type(require), type(loadstring), type(dofile), type(debug), "
                  "type(print), type(pairs))"),
              "nil nil nil nil nil nil nil function \n");
    EXPECT_EQ(run("\x1bLua"), "Script failed: a precompiled chunk; only Lua text is run\n");
}

TEST_F(ScriptBridgeTest, InterpretersRunByNameThroughTheirHandles)
{
    const akDYD::ArgRef made = callByName("createLuaState", {});
    const std::string handle = akPLST::asString(made->item())->value().asChar();
    ASSERT_EQ(handle.rfind("ptr:0x", 0), 0u) << handle;

    // runScript receives its context first and the interpreter after it.
    const akDYD::ArgRef output = callByName("runScript", {made->item(), scriptText("ak.print('hi')")});
    EXPECT_STREQ(akPLST::asString(output->item())->value().asChar(), "hi \n");

    // A script can neither close its own interpreter nor run in it again.
    const std::string nested = "ak.print(ak.runScript('" + handle + "', 'x = 1'))";
    EXPECT_EQ(akPLST::asString(callByName("runScript", {made->item(), scriptText(nested)})->item())->value(),
              CString("hi \nScript failed: the interpreter is already running a script\n \n"));
    const std::string suicide = "ak.destroyLuaState('" + handle + "')";
    EXPECT_STREQ(
        akPLST::asString(callByName("runScript", {made->item(), scriptText(suicide)})->item())->value().asChar(),
        "Script failed: destroyLuaState: the interpreter is running a script\n");

    callByName("destroyLuaState", {made->item()});
    // The closed interpreter's text is dead, and a forged one never lived.
    for (const std::string& text : {handle, std::string("ptr:0x7fffffff0000")}) {
        try {
            callByName("runScript", {scriptText(text), scriptText("ak.print(1)")});
            ADD_FAILURE() << text << " ran";
        } catch (const vxUtil::Error& error) {
            EXPECT_EQ(std::string(error.message()), text + " names no live engine object");
        }
    }
}

}  // namespace
