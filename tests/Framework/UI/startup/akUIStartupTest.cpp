/*
 * Starts a whole headless application and checks that its modules file their tools, actions and
 * functions, and that a session run as a Lua script leaves the same state as the same steps made
 * by direct calls. The fixture's host owns the application, direct calls go by name through its
 * function table, and the state is boiled down to one string that the two sessions can compare.
 * The sessions run one after the other, each on a fresh host, and the first host has to be gone
 * before the second is built.
 */
#include "Framework/UI/startup/akUIStartup.h"

#include "Framework/PList/akPLSTScalar.h"
#include "Framework/PList/akPLSTView.h"
#include "Framework/Support/Properties/akSupportPropertyAccess.h"
#include "Framework/Support/Properties/akSupportPropertySet.h"
#include "Framework/Support/akSupportBroadcaster.h"
#include "Framework/UI/akUIFunctionTable.h"
#include "Framework/UI/akUIHeadlessHost.h"
#include "Framework/UI/akUIInitializeMessages.h"
#include "Framework/UI/akUIRunScript.h"
#include "Framework/UI/akUIToolSet.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeleton.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using akSupport::Context;

// An application started as the real one starts, with every tool module.
class StartupTest : public testing::Test {
protected:
    // Wraps the items as arguments and dispatches by name through the application's function
    // table. The returned reference can hold a null item, as getCurrentTool's does when there is
    // no tool, so test item() before reading a value that may be absent.
    akDYD::ArgRef call(const char* name, std::initializer_list<akPLST::ConstItemRef> items = {})
    {
        akDYD::Args args;
        for (const akPLST::ConstItemRef& item : items)
            args.push_back(akDYD::ArgRef(new akDYD::Arg(item)));
        return host->app->functionTable()->call(host->app.get(), name, args);
    }
    static akPLST::ConstItemRef text(const char* value) { return akPLST::ConstItemRef(new akPLST::String(value)); }

    /// What a session leaves: the current tool, undo and redo, the
    /// skeleton's joint count and the brush size.
    std::string outcome()
    {
        // The skeleton and the brush size are read directly rather than through call(), so a read
        // context is opened here; it lasts until the string is built.
        Context read(host->app.get(), Context::Const);
        const akDMD::Skeleton* skeleton = akDMD::findSkeleton();
        double size = 0;
        akSupport::get(host->app->getPropertySet()->find("ak.tools.SculptBrush.size"), size);
        const auto flag = [this](const char* name) {
            return akPLST::asBool(call(name)->item())->value() ? "yes" : "no";
        };
        // A null tool gives an empty name and a missing skeleton counts as 0 joints.
        // std::to_string prints six decimals, so a size of 0.125 reads "0.125000".
        return std::string(call("getCurrentTool")->item()
                               ? akPLST::asString(call("getCurrentTool")->item())->value().asChar()
                               : "") +
               " undo " + flag("canCurrentDocumentUndo") + " redo " + flag("canCurrentDocumentRedo") + " joints " +
               std::to_string(skeleton ? skeleton->numVertices() : 0) + " size " + std::to_string(size);
    }

    // The scripted test repeats these arguments for its second host; keep the two alike, or the
    // sessions no longer start from the same state.
    std::unique_ptr<uihost::HeadlessHost> host =
        std::make_unique<uihost::HeadlessHost>(akUI::PlatformQt, 1, std::uint64_t(1) << 30, &akUI::initialize);
};

TEST_F(StartupTest, EveryModuleFilesItsToolsAndFunctions)
{
    // The set starts empty and the message refers to it, so whatever the listeners file during the
    // broadcast can be looked up here afterwards.
    akUI::ToolSet tools;
    akUI::InitializeToolsMsg message(tools);
    host->app->broadcaster()->broadcast(message);
    for (const char* tool : {"Empty", "Debug", "Performance", "impDrawTool", "ImpMoveSection", "SculptBrush",
                             "PaintBrush", "SculptRender", "SculptChartUVDisplay"})
        EXPECT_NE(tools.tools().find(tool), tools.tools().end()) << tool;
    for (const char* action : {"createSkeleton", "clearSkeleton"})
        EXPECT_NE(tools.actions().find(action), tools.actions().end()) << action;
    // Functions do not travel with the message; they are looked up in the table the application
    // already has after starting.
    for (const char* function :
         {"initializeWithStartingSkeleton", "ImpToSculptAsync", "skelParentAssetID", "sculptExportObjAsync",
          "sculptCheckIfBaked", "setCameraTurntable", "runScript", "invokeTool"})
        EXPECT_TRUE(host->app->functionTable()->find(function).valid()) << function;
}

TEST_F(StartupTest, AScriptedSessionLeavesTheDocumentAsDirectCallsDo)
{
    lua_State* L = nullptr;
    {
        // The context covers just the making of the interpreter and closes before the first script
        // runs.
        Context make(host->app.get(), Context::AppOnly);
        // A new document and its tools take seconds of processor time
        // under the sanitizers on a busy machine; the limits have tests of
        // their own.
        akRES::LuaLimits limits;
        limits.seconds = 60;
        L = akUI::createLuaState(limits);
    }
    const auto run = [&](const char* text) { return std::string(akUI::runScript(L, text).asChar()); };
    EXPECT_EQ(run("ak.print(tostring(ak.getCurrentProperties() == nil))"), "true \n") << "no document yet";
    // The script prints twice, so the leading "true \n" is the first run's output. Each printed
    // value is followed by a space, and the missing field prints as nothing, which leaves two
    // spaces after the name.
    EXPECT_EQ(run("ak.newDocument()\n"
                  "ak.invokeTool('clearSkeleton')\n"
                  "ak.invokeTool('SculptBrush')\n"
                  "local size = ak.getCurrentProperties()['ak.tools.SculptBrush.size']\n"
                  "ak.print(size.name, size.missing)\n"
                  "size.value = 0.125\n"
                  "ak.print(ak.getCurrentProperties()['ak.tools.SculptBrush.size'].value)\n"
                  "ak.invokeTool('createSkeleton')\n"
                  "ak.undoCurrentDocument()\n"
                  "ak.redoCurrentDocument()\n"
                  "ak.undoCurrentDocument()"),
              "true \nak.tools.SculptBrush.size  \n0.125 \n");
    akUI::destroyLuaState(L);
    const std::string scripted = outcome();
    // Assigning straight away would build the new host before destroying the old one, so the
    // pointer is emptied first.
    host.reset();  // one application at a time
    host = std::make_unique<uihost::HeadlessHost>(akUI::PlatformQt, 1, std::uint64_t(1) << 30, &akUI::initialize);

    call("newDocument");
    call("invokeTool", {text("clearSkeleton")});
    call("invokeTool", {text("SculptBrush")});
    {
        // Stands for the script's size.value = 0.125. The write needs a context of its own, closed
        // before the next tool is invoked.
        Context write(host->app.get(), Context::Momentary);
        akSupport::set(host->app->getPropertySet()->find("ak.tools.SculptBrush.size"), 0.125);
    }
    call("invokeTool", {text("createSkeleton")});
    call("undoCurrentDocument");
    call("redoCurrentDocument");
    call("undoCurrentDocument");
    // Equality alone would also hold if both sessions went wrong in the same way, so the scripted
    // outcome is then compared with a literal.
    EXPECT_EQ(outcome(), scripted);
    // Undone to the starting figure, with the default figure to redo.
    EXPECT_EQ(scripted, "SculptBrush undo yes redo yes joints 7 size 0.125000");
}

}  // namespace
