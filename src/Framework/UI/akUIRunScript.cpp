#include "Framework/UI/akUIRunScript.h"

#include "Components/Base/Utility/vxUtilError.h"
#include "Framework/DynamicDispatch/akDYDHandles.h"
#include "Framework/PList/akPLSTScalar.h"
#include "Framework/PList/akPLSTView.h"
#include "Framework/Resources/Lua/akRESLuaParser.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Support/akSupportContextController.h"
#include "Framework/Support/Properties/akSupportProperty.h"
#include "Framework/UI/akUIApplication.h"
#include "Framework/UI/akUIDocument.h"
#include "Framework/UI/akUIFunctionTable.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

namespace akUI {

namespace {

using akRES::UserData;
using vxString::CString;

constexpr const char* kAppDataKey = "appData";

void closeInterpreter(lua_State* L);

/// What the interpreter's functions reach: the named functions, the
/// controller their contexts open on, the folder whose files they may touch
/// (none when empty), the output of ak.print, and the interpreters the
/// scripts made, which end with this one.
class AppData : public vx::ReferenceCount {
public:
    AppData(FunctionTable& table, akSupport::ContextController& controller, std::filesystem::path folder,
            bool madeByScript)
        : table(table), controller(controller), folder(std::move(folder)), madeByScript(madeByScript)
    {
    }
    ~AppData() override
    {
        for (lua_State* child : children)
            closeInterpreter(child);
    }

    FunctionTable& table;
    akSupport::ContextController& controller;
    const std::filesystem::path folder;
    // Only the script that made the interpreter may close it.
    const bool madeByScript;
    CString output;
    std::vector<lua_State*> children;
};

AppData& appData(lua_State* L)
{
    lua_getfield(L, LUA_REGISTRYINDEX, kAppDataKey);
    AppData* data = UserData<AppData>::get(L, -1);
    lua_pop(L, 1);
    return *data;
}

int scriptPrint(lua_State* L)
{
    CString& output = appData(L).output;
    const int count = lua_gettop(L);
    for (int i = 1; i <= count; ++i) {
        const int type = lua_type(L, i);
        if (type == LUA_TSTRING || type == LUA_TNUMBER) {
            size_t length = 0;
            const char* text = lua_tolstring(L, i, &length);
            // The output outlives the script's memory cap: its growth is
            // charged to the script's steps instead.
            if (!akRES::luaCharge(L, static_cast<long>(length)))
                return 0;
            output += CString(text, static_cast<CString::size_type>(length));
        }
        output += " ";
    }
    output += "\n";
    return 0;
}

// Runs an engine step for a script: an engine failure becomes the script's
// error rather than unwinding through the interpreter.
template <class Step>
int engineStep(lua_State* L, Step step)
{
    try {
        return step();
    } catch (const vxUtil::Error& error) {
        return akRES::luaFailVerbatim(L, error.message());
    } catch (const std::exception& error) {
        return akRES::luaFailVerbatim(L, error.what());
    }
}

// The named functions that open or write files by path, and which of their
// arguments are paths. Those that let the user pick the file are not here.
struct FileFunction {
    const char* name;
    std::vector<int> paths;
};
const FileFunction kFileFunctions[] = {
    {"compressFile", {0, 1}},
    {"saveDocumentAsWithThumbSize", {0}},
    {"openDocumentWithFilename", {0}},
    {"openDocumentWithFilenameNoConfirm", {0}},
    {"getDocumentFileMetadata", {0}},
    {"getDocumentFileMetadataValue", {0}},
    {"getDocumentFileThumbnail", {0}},
    {"getDocumentFileThumbnailPNGInfo", {0}},
    {"isValidPacketFile", {0}},
    {"sculptExportObjAsync", {0}},
};

// The path inside the folder that `text` names, relative to the folder or
// absolute, with links and ".." resolved; throws when it leads elsewhere.
std::filesystem::path confinedPath(const CString& name, const std::filesystem::path& folder, const char* text)
{
    std::error_code error;
    const std::filesystem::path root = std::filesystem::canonical(folder, error);
    const std::filesystem::path path = error ? root : std::filesystem::weakly_canonical(folder / text, error);
    const bool inside = !error && std::mismatch(root.begin(), root.end(), path.begin(), path.end()).first == root.end();
    if (!inside)
        throw vxUtil::Error(1, "%s: \"%s\" lies outside the folder scripts may touch", name.asChar(), text);
    return path;
}

// A function that touches files gets its paths confined to the script's
// folder; with no folder it is refused.
void confineFileArguments(const AppData& data, const CString& name, akDYD::Args& args)
{
    const auto* entry = std::find_if(std::begin(kFileFunctions), std::end(kFileFunctions),
                                     [&](const FileFunction& f) { return name == f.name; });
    if (entry == std::end(kFileFunctions))
        return;
    if (data.folder.empty())
        throw vxUtil::Error(1, "%s: scripts here may not open or write files", name.asChar());
    for (int index : entry->paths) {
        if (index >= int(args.size()))
            continue;
        const akPLST::ConstItemRef& item = args[index]->item();
        if (!item || item->type() != akPLST::kString)
            continue;
        const std::filesystem::path path = confinedPath(name, data.folder, akPLST::asString(item)->value().asChar());
        args[index] = akDYD::ArgRef(new akDYD::Arg(akPLST::ConstItemRef(new akPLST::String(path.c_str()))));
    }
}

int scriptCall(lua_State* L)
{
    const CString name = akRES::getString(L, lua_upvalueindex(1));
    akDYD::Args args;
    const int count = lua_gettop(L);
    for (int i = 1; i <= count; ++i) {
        akPLST::ItemRef item;
        if (!akRES::luaPopItem(L, i, item))
            return -1;
        args.push_back(akDYD::ArgRef(new akDYD::Arg(akPLST::ConstItemRef(item))));
    }
    lua_settop(L, 0);
    return engineStep(L, [&] {
        AppData& data = appData(L);
        confineFileArguments(data, name, args);
        const akDYD::ArgRef result = data.table.call(&data.controller, name, args);
        if (result && result->item()) {
            akRES::luaPushItem(L, result->item());
            return 1;
        }
        return 0;
    });
}

using akSupport::Property;

// A property object's fields: "name", and "value" (nothing when the
// property holds none); any other field is nil.
int propertyField(lua_State* L)
{
    Property* property = UserData<Property>::get(L, 1);
    const char* field = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : "";
    if (std::strcmp(field, "name") == 0) {
        lua_pushstring(L, property->name().asChar());
        return 1;
    }
    if (std::strcmp(field, "value") == 0) {
        const akPLST::ConstItemRef value = property->get();
        if (!value)
            return 0;
        akRES::luaPushItem(L, value);
        return 1;
    }
    return 0;
}

// Writing "value" sets the property in a Momentary call; other fields are
// ignored.
int propertyAssign(lua_State* L)
{
    Property* property = UserData<Property>::get(L, 1);
    if (lua_type(L, 2) != LUA_TSTRING || std::strcmp(lua_tostring(L, 2), "value") != 0)
        return 0;
    akPLST::ItemRef value;
    if (!akRES::luaPopItem(L, 3, value))
        return -1;
    return engineStep(L, [&] {
        akSupport::Context call(&appData(L).controller, akSupport::Context::Momentary);
        property->set(akPLST::ConstItemRef(value));
        return 0;
    });
}

// The current tool's properties by name, each as an object on an untransacted
// handle that shares the property's value; nothing without a document.
int scriptProperties(lua_State* L)
{
    vx::vector<vx::Reference<Property>> handles;
    akSupport::ContextController& controller = appData(L).controller;
    const int found = engineStep(L, [&] {
        {
            // A document's call needs a document: look first.
            akSupport::Context look(&controller, akSupport::Context::AppOnly);
            const Application* application = akSupport::ci().get<Application>();
            if (!application || !application->getCurrentDocument())
                return 0;
        }
        akSupport::Context call(&controller, akSupport::Context::Momentary);
        for (const auto& [name, property] : akSupport::ci().get<Document>()->getCurrentProperties())
            handles.push_back(property->cloneUnTxd());
        return 1;
    });
    if (found != 1)
        return found;
    lua_newtable(L);
    for (const vx::Reference<Property>& handle : handles) {
        UserData<Property>::push(L, handle.get());
        lua_setfield(L, -2, handle->name().asChar());
    }
    return 1;
}

// Waiting counts against the script's time cap; the table's own "sleep"
// would block for as long as it is asked.
int scriptSleep(lua_State* L)
{
    akRES::luaSleep(L, lua_tonumber(L, 1) / 1000);
    return 0;
}

void setUpInterpreter(lua_State* L, FunctionTable& table, akSupport::ContextController& controller,
                      const std::filesystem::path& folder, bool madeByScript);

// An interpreter the script makes: its memory is the script's, its texts
// spend the script's steps and time, and it ends with the script's own.
int scriptCreateState(lua_State* L)
{
    AppData& data = appData(L);
    lua_State* child = akRES::LuaParser::openChildState(L);
    if (!child)
        return akRES::luaFail(L, "createLuaState: interpreters nest too deep");
    setUpInterpreter(child, data.table, data.controller, data.folder, true);
    data.children.push_back(child);
    return engineStep(L, [&] {
        akRES::luaPushItem(L, akDYD::pointerToString(child));
        return 1;
    });
}

// The interpreter of the "ptr:" text at `index` when this script made it;
// throws for any other, the host's included.
lua_State* ownChild(lua_State* L, int index, const char* row)
{
    akPLST::ItemRef item;
    if (lua_type(L, index) == LUA_TSTRING)
        item = new akPLST::String(lua_tostring(L, index));
    lua_State* child = akDYD::stringToPointer<lua_State>(item);
    const std::vector<lua_State*>& children = appData(L).children;
    if (!child || std::find(children.begin(), children.end(), child) == children.end())
        throw vxUtil::Error(1, "%s: not an interpreter this script made", row);
    return child;
}

int scriptRunState(lua_State* L)
{
    return engineStep(L, [&] {
        lua_State* child = ownChild(L, 1, "runScript");
        const CString output = runScript(child, akRES::getString(L, 2));
        lua_pushlstring(L, output.asChar(), output.length());
        return 1;
    });
}

int scriptDestroyState(lua_State* L)
{
    return engineStep(L, [&] {
        lua_State* child = ownChild(L, 1, "destroyLuaState");
        closeInterpreter(child);
        std::vector<lua_State*>& children = appData(L).children;
        children.erase(std::find(children.begin(), children.end(), child));
        return 0;
    });
}

// What ak offers besides the named functions.
struct ScriptFunction {
    const char* name;
    lua_CFunction function;
};
const ScriptFunction kScriptFunctions[] = {
    {"print", &akRES::luaNative<scriptPrint>},
    {"getCurrentProperties", &akRES::luaNative<scriptProperties>},
    {"sleep", &akRES::luaNative<scriptSleep>},
    {"createLuaState", &akRES::luaNative<scriptCreateState>},
    {"runScript", &akRES::luaNative<scriptRunState>},
    {"destroyLuaState", &akRES::luaNative<scriptDestroyState>},
};

// ak's __index: one of the script functions, or a call of the named
// function with the key as name. Made afresh on every lookup; nothing is
// cached in ak.
int scriptLookup(lua_State* L)
{
    if (lua_type(L, 2) == LUA_TSTRING)
        for (const ScriptFunction& entry : kScriptFunctions)
            if (std::strcmp(lua_tostring(L, 2), entry.name) == 0) {
                lua_pushcfunction(L, entry.function);
                return 1;
            }
    lua_pushvalue(L, 2);
    lua_pushcclosure(L, &akRES::luaNative<scriptCall>, 1);
    return 1;
}

vxString::CString runScriptNamed(akSupport::Context*, lua_State* L, const CString& text)
{
    return runScript(L, text);
}

void setUpInterpreter(lua_State* L, FunctionTable& table, akSupport::ContextController& controller,
                      const std::filesystem::path& folder, bool madeByScript)
{
    lua_newtable(L);
    lua_newtable(L);
    lua_pushcfunction(L, &scriptLookup);
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -2);
    lua_setfield(L, LUA_GLOBALSINDEX, "ak");

    UserData<AppData>::initialize(L, "akAppData");
    lua_pop(L, 1);
    UserData<Property>::initialize(L, "akProperty");
    lua_pushcfunction(L, &akRES::luaNative<propertyField>);
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, &akRES::luaNative<propertyAssign>);
    lua_setfield(L, -2, "__newindex");
    lua_pop(L, 1);
    UserData<AppData>::push(L, new AppData(table, controller, folder, madeByScript));
    lua_setfield(L, LUA_REGISTRYINDEX, kAppDataKey);
    akDYD::registerLive(L);
}

// Closing an interpreter closes those its scripts made, through its AppData.
void closeInterpreter(lua_State* L)
{
    akDYD::unregisterLive(L);
    akRES::LuaParser::closeState(L);
}

}  // namespace

lua_State* createLuaState(const akRES::LuaLimits& limits, const vxString::IString& folder)
{
    akSupport::CallInfo& services = akSupport::ci();
    FunctionTable* table = services.get<FunctionTable>();
    akSupport::ContextController* controller = services.get<akSupport::ContextController>();
    if (!table || !controller)
        throw vxUtil::Error(1, "scripts need the function table and the context controller among the services");

    lua_State* L = akRES::LuaParser::openScriptState(limits);
    setUpInterpreter(L, *table, *controller, std::filesystem::path(folder.asUTF8()), false);
    return L;
}

void destroyLuaState(lua_State* L)
{
    if (!L)
        return;
    // A script may name its own interpreter; closing it under the script
    // would pull the state from under the running call.
    if (akRES::LuaParser::isRunning(L))
        throw vxUtil::Error(1, "destroyLuaState: the interpreter is running a script");
    if (appData(L).madeByScript)
        throw vxUtil::Error(1, "destroyLuaState: the interpreter belongs to the script that made it");
    closeInterpreter(L);
}

CString runScript(lua_State* L, const CString& text)
{
    if (!L)
        throw vxUtil::Error(1, "runScript: no interpreter");
    CString message;
    if (!akRES::LuaParser::runText(L, text, message)) {
        CString failure;
        failure.format("Script failed: %s\n", message.asChar());
        return failure;
    }
    return appData(L).output;
}

void addScriptFunctions(FunctionTable& table)
{
    // createLuaState and destroyLuaState take their limits and nothing else.
    static constexpr lua_State* (*create)() = [] { return createLuaState(); };
    table.add(Function(akDYD::makeFunction("createLuaState", create), akSupport::Context::Const));
    table.add(Function(akDYD::makeFunction("destroyLuaState", &destroyLuaState), akSupport::Context::Const));
    // Bare, so that each named call of the script opens its own outermost
    // context; the context comes first, the interpreter after it.
    table.add(Function(akDYD::makeFunction("runScript", &runScriptNamed), akSupport::Context::Bare));
}

}  // namespace akUI
