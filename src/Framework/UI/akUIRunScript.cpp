#include "Framework/UI/akUIRunScript.h"

#include "Components/Base/Utility/vxUtilError.h"
#include "Framework/DynamicDispatch/akDYDHandles.h"
#include "Framework/Resources/Lua/akRESLuaParser.h"
#include "Framework/Support/Lua/akSupportLuaPList.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Support/akSupportContextController.h"
#include "Framework/Support/Properties/akSupportProperty.h"
#include "Framework/UI/akUIApplication.h"
#include "Framework/UI/akUIDocument.h"
#include "Framework/UI/akUIFunctionTable.h"

#include <cstring>
#include <exception>

namespace akUI {

namespace {

using akRES::UserData;
using vxString::CString;

constexpr const char* kAppDataKey = "appData";

/// What the interpreter's functions reach: the named functions, the
/// controller their contexts open on, and the output of ak.print.
class AppData : public vx::ReferenceCount {
public:
    AppData(FunctionTable& table, akSupport::ContextController& controller) : table(table), controller(controller) {}

    FunctionTable& table;
    akSupport::ContextController& controller;
    CString output;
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

int scriptCall(lua_State* L)
{
    const CString name = akRES::getString(L, lua_upvalueindex(1));
    akDYD::Args args;
    const int count = lua_gettop(L);
    for (int i = 1; i <= count; ++i)
        args.push_back(akDYD::ArgRef(new akDYD::Arg(akPLST::ConstItemRef(akSupport::popPListItem(L, i)))));
    lua_settop(L, 0);
    return engineStep(L, [&] {
        AppData& data = appData(L);
        const akDYD::ArgRef result = data.table.call(&data.controller, name, args);
        if (result && result->item()) {
            akSupport::pushPListItem(L, result->item());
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
        akSupport::pushPListItem(L, value);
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
    const akPLST::ConstItemRef value(akSupport::popPListItem(L, 3));
    return engineStep(L, [&] {
        akSupport::Context call(&appData(L).controller, akSupport::Context::Momentary);
        property->set(value);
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

// ak's __index: print, or a call of the named function with the key as name.
// Made afresh on every lookup; nothing is cached in ak.
int scriptLookup(lua_State* L)
{
    if (lua_type(L, 2) == LUA_TSTRING && std::strcmp(lua_tostring(L, 2), "print") == 0) {
        lua_pushcfunction(L, &akRES::luaNative<scriptPrint>);
        return 1;
    }
    if (lua_type(L, 2) == LUA_TSTRING && std::strcmp(lua_tostring(L, 2), "getCurrentProperties") == 0) {
        lua_pushcfunction(L, &akRES::luaNative<scriptProperties>);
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

}  // namespace

lua_State* createLuaState(const akRES::LuaLimits& limits)
{
    akSupport::CallInfo& services = akSupport::ci();
    FunctionTable* table = services.get<FunctionTable>();
    akSupport::ContextController* controller = services.get<akSupport::ContextController>();
    if (!table || !controller)
        throw vxUtil::Error(1, "scripts need the function table and the context controller among the services");

    lua_State* L = akRES::LuaParser::openState(limits);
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
    UserData<AppData>::push(L, new AppData(*table, *controller));
    lua_setfield(L, LUA_REGISTRYINDEX, kAppDataKey);
    akDYD::registerLive(L);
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
    akDYD::unregisterLive(L);
    akRES::LuaParser::closeState(L);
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
