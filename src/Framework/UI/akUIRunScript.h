// The Lua scripting bridge: scripts call the engine's named functions.
#pragma once

#include "Components/Base/String/vxStringCString.h"
#include "Components/Base/String/vxStringIString.h"
#include "Framework/Resources/Lua/akRESLuaLimits.h"

struct lua_State;

namespace akUI {

class FunctionTable;

/// A new interpreter for scripts, in the sandbox of the Lua resource files
/// (no io, os, require, load, debug) with the string, table and math
/// libraries; memory, instructions and time capped, the instruction and time
/// caps afresh for every runScript. Needs among the current services the
/// function table (akUI::FunctionTable) and the context controller
/// (akSupport::ContextController) that named calls run on; throws
/// vxUtil::Error without them. The interpreter is live for "ptr:" texts
/// (akDYD handles) until destroyLuaState.
///
/// Named functions that open or write files by path reach only `folder`:
/// their paths, relative to it or absolute, must lead inside it once links
/// and ".." are resolved. Without a folder scripts cannot call them.
///
/// Scripts see the global table `ak`:
///   ak.print(...)   appends each argument's text (strings and numbers; any
///                   other value as nothing) and a space, then a newline, to
///                   the interpreter's output
///   ak.sleep(ms)    waits, the time counting against the time cap
///   ak.createLuaState(), ak.runScript(ptr, text), ak.destroyLuaState(ptr)
///                   as the functions here, for interpreters of the script's
///                   own: their memory, steps and time are the script's, they
///                   end with its interpreter, and no other interpreter can be
///                   named
///   ak.<name>(...)  runs the named function in a context of its mode, the
///                   arguments and the result crossing as property-list
///                   items (akSupport::popPListItem, pushPListItem), charged
///                   to the caps; no result gives no value. An unknown name
///                   raises the error "invalid function called: <name>"; an
///                   error of the function raises its message; both can be
///                   caught with pcall.
lua_State* createLuaState(const akRES::LuaLimits& limits = akRES::LuaLimits(),
                          const vxString::IString& folder = vxString::IString());
/// Closes the interpreter and those its scripts made; null does nothing.
/// Throws vxUtil::Error while the interpreter runs a script (a script
/// closing its own), and for an interpreter a script made.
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
