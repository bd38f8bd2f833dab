// The Lua scripting bridge: scripts call the engine's named functions.
#pragma once

#include "Components/Base/String/vxStringCString.h"
#include "Framework/Resources/Lua/akRESLuaLimits.h"

struct lua_State;

namespace akUI {

class FunctionTable;

/// A new interpreter for scripts, in the sandbox of the Lua resource files
/// (no io, os, require, load, debug; memory, instructions and time capped,
/// the instruction and time caps afresh for every runScript). Needs among
/// the current services the function table (akUI::FunctionTable) and the
/// context controller (akSupport::ContextController) that named calls run
/// on; throws vxUtil::Error without them. The interpreter is live for
/// "ptr:" texts (akDYD handles) until destroyLuaState.
///
/// Scripts see the global table `ak`:
///   ak.print(...)   appends each argument's text (strings and numbers; any
///                   other value as nothing) and a space, then a newline, to
///                   the interpreter's output
///   ak.<name>(...)  runs the named function in a context of its mode, the
///                   arguments and the result crossing as property-list
///                   items (akSupport::popPListItem, pushPListItem); no
///                   result gives no value. An unknown name raises the error
///                   "invalid function called: <name>"; an error of the
///                   function raises its message; both can be caught with
///                   pcall.
lua_State* createLuaState(const akRES::LuaLimits& limits = akRES::LuaLimits());
/// Closes the interpreter; null does nothing. Throws vxUtil::Error while
/// the interpreter runs a script (a script closing its own).
void destroyLuaState(lua_State* L);
/// Runs `text` in the interpreter and returns everything printed since it
/// was made, or "Script failed: <message>\n" when the text fails to compile
/// or run. Throws vxUtil::Error for a null interpreter.
vxString::CString runScript(lua_State* L, const vxString::CString& text);

/// Files "createLuaState" and "destroyLuaState" (mode Const) and
/// "runScript" (mode Bare, called with its context first and then the
/// interpreter's "ptr:" text and the script) in the table.
void addScriptFunctions(FunctionTable& table);

}  // namespace akUI
