/*
 * Runs Lua texts through akUI::runScript and checks the text it returns, which is either the
 * collected print output or a line beginning "Script failed: ". The fixture fills a function table
 * with small C++ functions and the script functions, publishes it as a service and makes one
 * interpreter with a step cap. Tests reach the table in two ways: from Lua through ak, or through
 * callByName without Lua in between. The interpreter lives as long as the test, so a later
 * expectation can include the output of earlier runs.
 */
#include "Framework/UI/akUIRunScript.h"

#include "Components/Base/Utility/vxUtilError.h"
#include "Framework/PList/akPLSTScalar.h"
#include "Framework/PList/akPLSTView.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Support/akSupportTestController.h"
#include "Framework/UI/akUIFunctionTable.h"
#include "vxTestTools.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using akSupport::Context;
using vxString::CString;

// Hands its item straight back, so a script that calls it sees its value after both conversions,
// from Lua to an item and back to Lua.
akPLST::ConstItemRef scriptEcho(akPLST::ConstItemRef item)
{
    return item;
}
void scriptNothing() {}
void scriptFail()
{
    throw vxUtil::Error(1, "broken");
}
// Throws instead of sleeping. A script that gets past ak.sleep therefore shows that this table
// entry was not what ran.
void hostSleep(int)
{
    throw vxUtil::Error(1, "the host's sleep blocks for as long as it is asked");
}
// What the stand-in for the file copy was given, as a script passed it.
std::vector<std::string> copiedPaths;
// Each call replaces the recorded pair, so a list still empty after a clear() proves that no call
// got this far.
bool recordCopy(const vxString::IString& source, const vxString::IString& destination)
{
    copiedPaths = {source.asUTF8(), destination.asUTF8()};
    return true;
}
// The int parameter lets a test see how a Lua number with a fraction is converted.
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
        table.add(akUI::Function(akDYD::makeFunction("sleep", &hostSleep), Context::Const));
        table.add(akUI::Function(akDYD::makeFunction("compressFile", &recordCopy), Context::Const));
        akUI::addScriptFunctions(table);
        services.add(&table);
        services.add<akSupport::ContextController>(&controller);
        // The lambda holds this fixture and returns its services by reference, so it must be
        // withdrawn before the fixture is gone; the destructor does that.
        akSupport::setCallInfoFunc([this]() -> akSupport::CallInfo& { return services; });
        L = akUI::createLuaState(limits());
    }
    ~ScriptBridgeTest() override
    {
        // The interpreter is closed while the services can still be reached, and the call info
        // function is removed after it.
        akUI::destroyLuaState(L);
        akSupport::setCallInfoFunc(nullptr);
    }
    static akRES::LuaLimits limits()
    {
        akRES::LuaLimits small;
        // The messages expected below quote this number, so a change here has to be made in them
        // as well.
        small.steps = 200000;
        return small;
    }

    // Runs in the fixture's own interpreter, where printed output carries over from one call to
    // the next.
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
    // Each printed value is followed by a space and each call ends with a newline, hence the space
    // before "\n" in the expected texts.
    EXPECT_EQ(run("ak.print('a', 1)"), "a 1 \n");
    // The first call has no values and adds a bare newline. In the second, true, nil and the table
    // print as empty text and leave just their three spaces before 2.5. This is why other tests
    // wrap such values in tostring.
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
    // Position 0 means that the log starts this way: the call to echo opens and closes a Const
    // context before nothing opens its Momentary one, each with the kind it was registered with.
    // What join logs afterwards is not looked at.
    EXPECT_EQ(controller.log.find("begin Const depth 1; end Const depth 1; begin Momentary"), 0u) << controller.log;
}

TEST_F(ScriptBridgeTest, ErrorsReachTheScriptAsLuaErrors)
{
    // The exception's own text arrives as the Lua error message, without a script position in
    // front of it.
    EXPECT_EQ(run("local ok, message = pcall(ak.fail) ak.print(tostring(ok), message)"), "false broken \n");
    EXPECT_EQ(run("ak.join('n')"), "Script failed: join: argument 2 is missing\n");
    EXPECT_EQ(run("ak.join(1, 2)"), "Script failed: join: argument 1 is not a string\n");
    EXPECT_EQ(run("ak.print("), "Script failed: [string \"ak.print(\"]:1: unexpected symbol near '<eof>'\n");
    // A cap once reached cannot be caught.
    for (const char* loop : {"while true do end", "while true do pcall(function() while true do end end) end"}) {
        const std::string result = run(loop);
        // Searching backwards from position 0 can match only there, so this form tests for a
        // prefix. The rest of the message is left open.
        EXPECT_EQ(result.rfind("Script failed: script: stopped after", 0), 0u) << result;
    }
}

TEST_F(ScriptBridgeTest, ScriptsRunInTheSandbox)
{
    // Of the twelve names just pairs, the eighth, is a function. Lua's own print is absent too, so
    // scripts print through ak.print.
    EXPECT_EQ(run("ak.print(type(io), type(os), type(require), type(loadstring), type(dofile), type(debug), "
                  "type(print), type(pairs), type(package), type(load), type(loadfile), type(string.dump))"),
              "nil nil nil nil nil nil nil function nil nil nil nil \n");
    // The escape byte followed by "Lua" is the mark that opens a precompiled Lua chunk; no valid
    // bytecode has to follow for the text to be refused.
    EXPECT_EQ(run("\x1bLua"), "Script failed: a precompiled chunk; only Lua text is run\n");
}

TEST_F(ScriptBridgeTest, TheStringTableAndMathLibrariesWorkUnderTheCaps)
{
    // The last value repeats an empty text 2^31 - 1 times. A single such call must still succeed
    // and give length 0; the loop below repeats it a thousand times and must be cut off before it
    // prints.
    EXPECT_EQ(run("ak.print(string.upper('a'), table.concat({1, 2}, '-'), math.floor(2.5), ('x'):rep(3), "
                  "('a,b'):find(','), #string.rep('', 2^31 - 1))"),
              "A 1-2 2 xxx 2 0 \n");
    // An empty text repeated without end would take seconds each time, out
    // of the hook's reach.
    EXPECT_NE(run("for i = 1, 1000 do string.rep('', 2^31 - 1) end ak.print('done')").find("done"),
              std::string::npos);
    // The cases run into different limits. The first names its size, 2^30 = 1073741824 bytes, in
    // the refusal. In the second, appending i makes forty distinct texts of about 1 MB, since Lua
    // would otherwise share one, and joining them asks for another 40 MB.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"string.rep('x', 2^30)", "string.rep: 1073741824 bytes are more than a script may use"},
        {"local t = {} for i = 1, 40 do t[i] = ('x'):rep(1e6) .. i end local s = table.concat(t)",
         "not enough memory"},
        // Matching recurses once per quantifier that matches.
        {"string.find(string.rep('a', 200000), string.rep('a?', 200000))", "pattern too complex"},
    };
    for (const auto& c : cases) {
        const std::string result = run(c.text);
        EXPECT_EQ(result.rfind("Script failed: ", 0), 0u) << result;
        EXPECT_NE(result.find(c.message), std::string::npos) << c.text << ": " << result;
    }
    // What the failed texts left does not count against the next.
    EXPECT_NE(run("ak.print(#('y'):rep(1e7))").find("10000000 \n"), std::string::npos);
}

// One table mentioned 32 times over four levels: 33.5 M items as copies.
const std::string kSharedTable = "local t = {} for i = 1, 32 do t[i] = i end "
                                 "for level = 1, 4 do local u = {} for i = 1, 32 do u[i] = t end t = u end ";

// Conversions count their items as steps and their bytes against the memory cap.
TEST_F(ScriptBridgeTest, ConversionsAreChargedToTheCaps)
{
    // Lua holds s once and the table mentions it a hundred times. As converted items that would be
    // 100 x 1 MB, so these few items run out of memory long before they run out of steps.
    const std::string manyTexts = "local s = ('x'):rep(1e6) local t = {} for i = 1, 100 do t[i] = s end ";
    const char* const spent = "stopped after 200000 steps";
    const struct {
        std::string text;
        const char* message;
    } cases[] = {
        {kSharedTable + "ak.echo(t)", spent},
        // Arguments are converted before the name is looked up.
        {kSharedTable + "ak.nosuch(t)", spent},
        {kSharedTable + "pcall(ak.echo, t) ak.print('went on')", spent},
        {manyTexts + "ak.echo(t)", "a value too large: converting it would take more memory than a script may use"},
    };
    for (const auto& c : cases) {
        // In the pcall case the failure has to be the result of the whole run: a caught cap would
        // let the script print "went on" instead.
        const std::string result = run(c.text);
        EXPECT_EQ(result.rfind("Script failed: ", 0), 0u) << result;
        EXPECT_NE(result.find(c.message), std::string::npos) << c.text << ": " << result;
    }
}

TEST_F(ScriptBridgeTest, SleepingSpendsTheScriptsTime)
{
    akRES::LuaLimits brief = limits();
    // The fixture's interpreter sets no time of its own, so this test makes a separate one with a
    // short limit and closes it at the end.
    brief.seconds = 0.2;
    lua_State* S = akUI::createLuaState(brief);
    EXPECT_STREQ(akUI::runScript(S, "ak.sleep(1) ak.print('woke')").asChar(), "woke \n");
    // The huge sleep has to end at the limit instead of blocking, pcall does not rescue it, and
    // the hundred shorter sleeps show that the time spent adds up across calls.
    for (const char* text : {"ak.sleep(1e300)", "pcall(ak.sleep, 1e300) ak.print('late')",
                             "for i = 1, 100 do ak.sleep(10) end ak.print('late')"}) {
        const std::string result = akUI::runScript(S, text).asChar();
        EXPECT_EQ(result, "Script failed: script: stopped after 0.2 seconds; a script may take no more\n") << text;
    }
    akUI::destroyLuaState(S);
}

TEST_F(ScriptBridgeTest, FileFunctionsNeedAFolderAndStayInIt)
{
    copiedPaths.clear();
    // The fixture's interpreter was made without a folder, so even the relative name is refused
    // and the copy function is not reached.
    EXPECT_EQ(run("ak.compressFile('a.kpf', '/tmp/b.kpf')"),
              "Script failed: compressFile: scripts here may not open or write files\n");
    EXPECT_TRUE(copiedPaths.empty());

    vxTest::ScratchFolder scratch;
    std::filesystem::create_directories(scratch.at("scripts/sub"));
    std::filesystem::create_directories(scratch.at("elsewhere"));
    // A link that lies inside the permitted folder but leads out of it. A check of the spelling
    // alone would accept "away/b.kpf".
    std::filesystem::create_directory_symlink(scratch.at("elsewhere"), scratch.at("scripts/away"));
    // The scratch path may itself run through links; the recorded paths are expected with links
    // resolved, so the expected prefix has to be resolved too.
    const std::string inside = std::filesystem::canonical(scratch.at("scripts")).string();
    lua_State* S = akUI::createLuaState(limits(), scratch.path("scripts"));
    // Relative names are resolved against the permitted folder, and "sub/../sub/b.kpf" reaches the
    // function as the plain sub/b.kpf. Stepping up is allowed as long as the result stays inside.
    EXPECT_STREQ(akUI::runScript(S, "ak.compressFile('a.kpf', 'sub/../sub/b.kpf')").asChar(), "");
    EXPECT_EQ(copiedPaths, (std::vector<std::string>{inside + "/a.kpf", inside + "/sub/b.kpf"}));
    copiedPaths.clear();
    // The ways out tried here are a parent step, the link, a parent step hidden behind a real
    // subfolder, and two absolute paths. The first argument is valid each time, so the refusal is
    // due to the second.
    for (const std::string& path : {std::string("../b.kpf"), std::string("away/b.kpf"), std::string("sub/../../b.kpf"),
                                    scratch.at("elsewhere/b.kpf"), std::string("/etc/passwd")}) {
        EXPECT_EQ(akUI::runScript(S, ("ak.compressFile('a.kpf', '" + path + "')").c_str()).asChar(),
                  "Script failed: compressFile: \"" + path + "\" lies outside the folder scripts may touch\n");
    }
    // One bad path is enough to keep the whole call from the function, although the other path was
    // fine.
    EXPECT_TRUE(copiedPaths.empty());
    akUI::destroyLuaState(S);
}

TEST_F(ScriptBridgeTest, InterpretersAScriptMakesAreItsOwn)
{
    // The host's interpreter is out of reach, though its handle is easily guessed.
    const akDYD::ArgRef host = callByName("createLuaState", {});
    // Handles travel as text, so a script can write one into its source without having been given
    // it.
    const std::string hostHandle = akPLST::asString(host->item())->value().asChar();
    for (const std::string row : {"runScript", "destroyLuaState"})
        EXPECT_EQ(run("ak." + row + "('" + hostHandle + "', 'x = 1')"),
                  "Script failed: " + row + ": not an interpreter this script made\n");
    // The refused attempts left the host's interpreter intact: it still runs when the host itself
    // asks.
    EXPECT_STREQ(akPLST::asString(callByName("runScript", {host->item(), scriptText("ak.print(2)")})->item())
                     ->value()
                     .asChar(),
                 "2 \n");
    callByName("destroyLuaState", {host->item()});

    // Its own runs, on the script's steps: an endless loop there stops the script.
    akRES::LuaLimits small = limits();
    // 8 x 2^20 = 8388608 bytes for the script and the interpreters it makes.
    small.memoryBytes = 8u << 20;
    lua_State* S = akUI::createLuaState(small);
    // child is a global on purpose, so that the next run in S still finds the interpreter.
    const std::string first =
        akUI::runScript(S, "child = ak.createLuaState() ak.print(child, ak.runScript(child, 'ak.print(1)'))").asChar();
    // The script prints the handle, a space, the child's output "1 \n", another space and a
    // newline. The handle is therefore what stands before the first space.
    const std::string childHandle = first.substr(0, first.find(' '));
    EXPECT_EQ(first, childHandle + " 1 \n \n");
    const std::string looped = akUI::runScript(S, "ak.runScript(child, 'while true do end') ak.print('went on')").asChar();
    // The loop runs in the child but uses up the steps of S. The outer script fails as a whole,
    // where a child with its own allowance would have returned a failure text and let "went on"
    // print.
    EXPECT_EQ(looped, "Script failed: script: stopped after 200000 steps; a script may take no more\n");

    // Its memory is the script's.
    const std::string hungry =
        akUI::runScript(S, "for i = 1, 8 do local c = ak.createLuaState() "
                           "ak.print(ak.runScript(c, 's = (\"x\"):rep(2e6)')) end")
            .asChar();
    EXPECT_NE(hungry.find("not enough memory"), std::string::npos) << hungry;

    // Only the script closes it, and it ends with the script's interpreter.
    EXPECT_THROW(callByName("destroyLuaState", {scriptText(childHandle)}), vxUtil::Error);
    akUI::destroyLuaState(S);
    // S is closed by now and took its child along, so the handle that worked above no longer leads
    // anywhere.
    EXPECT_THROW(callByName("runScript", {scriptText(childHandle), scriptText("ak.print(1)")}), vxUtil::Error);
}

TEST_F(ScriptBridgeTest, InterpretersRunByNameThroughTheirHandles)
{
    const akDYD::ArgRef made = callByName("createLuaState", {});
    const std::string handle = akPLST::asString(made->item())->value().asChar();
    // The later checks quote the handle inside scripts and messages, so its form is asserted
    // before it is used.
    ASSERT_EQ(handle.rfind("ptr:0x", 0), 0u) << handle;

    // runScript receives its context first and the interpreter after it.
    const akDYD::ArgRef output = callByName("runScript", {made->item(), scriptText("ak.print('hi')")});
    EXPECT_STREQ(akPLST::asString(output->item())->value().asChar(), "hi \n");

    // A script can neither close its own interpreter nor run in it again.
    const std::string nested = "ak.print(ak.runScript('" + handle + "', 'x = 1'))";
    EXPECT_STREQ(
        akPLST::asString(callByName("runScript", {made->item(), scriptText(nested)})->item())->value().asChar(),
        "Script failed: runScript: not an interpreter this script made\n");
    const std::string suicide = "ak.destroyLuaState('" + handle + "')";
    EXPECT_STREQ(
        akPLST::asString(callByName("runScript", {made->item(), scriptText(suicide)})->item())->value().asChar(),
        "Script failed: destroyLuaState: not an interpreter this script made\n");

    // Has to come before the loop below, whose first text is this handle and must be dead by then.
    callByName("destroyLuaState", {made->item()});
    // The closed interpreter's text is dead, and a forged one never lived.
    for (const std::string& text : {handle, std::string("ptr:0x7fffffff0000")}) {
        try {
            callByName("runScript", {scriptText(text), scriptText("ak.print(1)")});
            // Without this line a call that did not throw would pass unnoticed.
            ADD_FAILURE() << text << " ran";
        } catch (const vxUtil::Error& error) {
            EXPECT_EQ(std::string(error.message()), text + " names no live engine object");
        }
    }
}

}  // namespace
