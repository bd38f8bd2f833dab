// akRES::LuaParser, the sandboxed Lua state in which resource files run, and
// the helpers with which native constructor functions read their arguments.
#pragma once

#include "Components/Base/Linear/vxLinearPoint.h"
#include "Components/Base/OS/vxOSFilename.h"
#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Base/String/vxStringCString.h"
#include "Framework/PList/akPLSTItem.h"
#include "Framework/Resources/Lua/akRESLuaLimits.h"

#include <lua.hpp>

#include <type_traits>
#include <utility>

namespace akRES {

class ImageSet;

/// Runs one data file after the common prelude, Resources.lua in the
/// loader's Resources folder, and hands back the object the file left in
/// the registry. Files are outside input, so the state is a sandbox:
///   - only the base library's harmless functions exist (pcall among
///     them, though no chunk gets past a cap with it; no io, os,
///     require, dofile, loadfile, load*, getfenv/setfenv, debug), and only
///     the prelude sees them and the native functions; the file runs in a
///     table of its own holding copies of what the prelude defined;
///   - files are read as text only (precompiled chunks are refused) under
///     their own names, so messages say "file:line:";
///   - the text's size, Lua's memory, its instruction count with the native
///     functions' work, and the processor time of compiling and running are
///     capped (LuaLimits); running past a cap is a Lua error naming the file.
/// A failure of the prelude or the file is reported as "Lua parse failed:
/// <message>" on standard output, and reading goes on: the file runs after a
/// failed prelude, and an object it registered before its own failure is
/// still the result.
///
/// Usage: pre(); UserData<T>::initialize and lua_register for each native
/// function; parse<T>(file, result name); post().
class LuaParser {
public:
    explicit LuaParser(const LuaLimits& limits = LuaLimits());
    /// Closes a state that post() did not.
    ~LuaParser();
    LuaParser(const LuaParser&) = delete;
    LuaParser& operator=(const LuaParser&) = delete;

    /// Opens a fresh sandboxed state.
    void pre();
    /// Closes the state; the objects' "__gc" drop their references, so only
    /// what a result holds survives.
    void post();
    lua_State* state() const { return mState; }

    /// A sandboxed state that outlives any parser, for an interpreter that
    /// runs text now and then (the scripting bridge): as pre() makes, with
    /// the caps of `limits`. Close it with closeState.
    static lua_State* openState(const LuaLimits& limits);
    /// An interpreter for scripts: openState's, with the string, table and
    /// math libraries besides (without string.dump; string.rep refuses more
    /// than the memory cap).
    static lua_State* openScriptState(const LuaLimits& limits);
    /// A script's interpreter made by the script running in `parent`: with
    /// the parent's caps, its memory counting against the parent's cap as
    /// well, and its texts spending the steps and time of the parent's
    /// running text. Close it before the parent. Null when interpreters are
    /// nested too deep already.
    static lua_State* openChildState(lua_State* parent);
    static void closeState(lua_State* L);
    /// Runs `text` as a chunk in the globals of a state made by openState,
    /// with the instruction and time caps afresh (the memory cap holds for
    /// the state's whole life). False, with Lua's message, when the text does
    /// not compile, fails, runs past a cap or is precompiled.
    /// Text run while the state runs text already is refused, as it would
    /// start the caps afresh.
    static bool runText(lua_State* L, const vxString::CString& text, vxString::CString& message);
    /// runText is under way: the state must not be closed.
    static bool isRunning(lua_State* L);

    /// Runs the prelude and the file; the result is the object that the
    /// registry field `resultName` then holds, when it is a userdata of T's
    /// metatable, else null.
    template <class T>
    vx::Reference<T> parse(const vxOS::Filename& file, const char* resultName);

    /// What made the last parse fail; empty when nothing failed.
    const vxString::CString& error() const { return mError; }

private:
    // The object of the registry field when it has the metatable `tableName`.
    void* run(const vxOS::Filename& file, const char* resultName, const char* tableName);
    bool runChunk(const vxOS::Filename& file, bool prelude);
    void fail(const vxString::CString& message);

    LuaLimits mLimits;
    lua_State* mState = nullptr;
    vxString::CString mError;
};

/// The metatable of one engine type handed to Lua: objects travel as full
/// userdata of one pointer with that metatable, which carries only "__gc".
/// A reference-counted object (anything with ref and unref) gets one
/// reference for its userdata; a value type (ImageItem) is owned by its
/// userdata.
template <class T>
class UserData {
public:
    static inline const char* s_tableName = nullptr;

    /// Makes the metatable in the registry under `name`; leaves it on the stack.
    static void initialize(lua_State* L, const char* name)
    {
        s_tableName = name;
        luaL_newmetatable(L, name);
        lua_pushcfunction(L, &collect);
        lua_setfield(L, -2, "__gc");
    }

    /// Pushes a new userdata for `object`.
    static void push(lua_State* L, T* object)
    {
        T** slot = static_cast<T**>(lua_newuserdata(L, sizeof(T*)));
        *slot = nullptr;
        luaL_getmetatable(L, s_tableName);
        lua_setmetatable(L, -2);
        *slot = object;
        if constexpr (kCounted)
            object->ref();
    }

    /// The object when the value at `index` is a userdata of this type, else
    /// null (always null before the type's first initialize).
    static T* get(lua_State* L, int index)
    {
        if (!s_tableName || lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index))
            return nullptr;
        luaL_getmetatable(L, s_tableName);
        const bool mine = lua_rawequal(L, -1, -2);
        lua_pop(L, 2);
        return mine ? *static_cast<T**>(lua_touserdata(L, index)) : nullptr;
    }

    static int collect(lua_State* L)
    {
        T** slot = static_cast<T**>(lua_touserdata(L, 1));
        T* object = std::exchange(*slot, nullptr);
        if (!object)
            return 0;
        if constexpr (kCounted)
            object->unref();
        else
            delete object;
        return 0;
    }

private:
    static constexpr bool kCounted = requires(T* object) {
        object->ref();
        object->unref();
    };
};

// Native functions. Lua reports errors with longjmp, which must never cross
// a C++ frame holding objects, so a native's body raises nothing itself: it
// reports a failure through luaFail and returns its result, and luaNative,
// the function registered with Lua, raises the error once the body has
// returned. While a body runs, Lua's allocations are not refused (the
// memory cap is checked when it returns) and only raw table reads are used,
// so no Lua API call inside it raises.

// The helpers below also work on a Lua state that no LuaParser opened: there
// no work is capped, and a failure, with no native to raise it, is printed.

/// Registers Body with Lua as a native function of a LuaParser's state.
template <int (*Body)(lua_State*)>
int luaNative(lua_State* L);

/// Records the failure of a native's body and returns -1, its result.
int luaFail(lua_State* L, const char* format, ...) __attribute__((format(printf, 2, 3)));
/// As luaFail, for a message raised as it stands, without the position in
/// the calling chunk that luaFail's message gets (an engine error's text
/// handed on to a script).
int luaFailVerbatim(lua_State* L, const char* message);
/// Counts a native's work against the parse's cap; false once it is spent,
/// and the native then fails when its body returns.
bool luaCharge(lua_State* L, long steps);
/// Whether the running native will fail when its body returns (it failed,
/// or a cap is spent): its result is then incomplete, and it must not leave
/// it where the reader takes its result from.
bool luaFailing(lua_State* L);
/// The value at `index` as a property-list item (akSupport::popPListItem),
/// the items it makes charged as steps and bounded by the memory left:
/// false, with a null item, and the native fails, when it would make more.
bool luaPopItem(lua_State* L, int index, akPLST::ItemRef& item);
/// Pushes the item as akSupport::pushPListItem does, charged and bounded
/// likewise; nil, and the native fails, when it would make more.
void luaPushItem(lua_State* L, const akPLST::ConstItemRef& item);
/// Waits, the time counting against the running text's time cap as
/// processor time would: a wait longer than the time left waits only that
/// long, and the native then stops the text at its cap.
void luaSleep(lua_State* L, double seconds);
/// Prints a diagnostic line about the file being read; only the first few
/// of a parse are printed.
void luaWarn(lua_State* L, const char* format, ...) __attribute__((format(printf, 2, 3)));

/// The field `key` of the context table at position 1 as text; empty when
/// it is neither a string nor a number, or position 1 holds no table.
vxString::CString getContext(lua_State* L, const char* key);
/// The string argument at `index`: a string or a number gives its text,
/// anything else the empty text.
vxString::CString getString(lua_State* L, int index);
/// Appends t[1], t[2], ... of the table at `index` up to the first nil; a
/// value that is not a number counts as 0.
void getTuple(lua_State* L, int index, vx::vector<double>& out);

/// Typed reads of the fields of a table. Each sets `value` only when the
/// field has the right kind, and says whether it did.
class Table {
public:
    /// `index` must hold a table.
    Table(lua_State* L, int index);

    /// A boolean only.
    bool get(const char* key, bool& value) const;
    /// A number or a numeric string in int range, truncated toward zero.
    bool get(const char* key, int& value) const;
    /// A string or a number.
    bool get(const char* key, vxString::CString& value) const;
    /// A table: its first two numbers (missing ones 0).
    bool get(const char* key, vxLinear::Point2& value) const;
    bool get(const char* key, vxLinear::Vector2& value) const;
    /// Any userdata: the image set when it is one, else null.
    bool get(const char* key, vx::Reference<ImageSet>& value) const;

private:
    // Pushes the field; true when it is not nil.
    bool push(const char* key) const;

    lua_State* L;
    int mIndex;
};

/// Reads the array argument at `index` slot by slot. Nil or an absent
/// argument reads nothing; otherwise `out` takes the array's length (new
/// slots empty, existing slots kept) and slot i - 1 takes element i when that
/// is a userdata of T: a counted reference in a vector of references, the
/// pointer in a vector of pointers (valid while the array is on the stack).
/// Other elements leave their slot as it was, so reading one array for two
/// types into one vector fills each slot with whichever of them is there.
/// A value that is no table fails the native.
template <class T>
struct GetUserDataArray {
    template <class Slot>
    void operator()(vx::vector<Slot>& out, lua_State* L, int index) const;
};

// ---- implementation of the templates

namespace luaImpl {

void enterNative(lua_State* L);
int leaveNative(lua_State* L, int results);
// A stack index that stays valid as values are pushed.
int absoluteIndex(lua_State* L, int index);
// The length of the array argument at the absolute `index`, charged to the
// parse; -1 when there is nothing to read.
int arrayLength(lua_State* L, int index);

}  // namespace luaImpl

template <int (*Body)(lua_State*)>
int luaNative(lua_State* L)
{
    luaImpl::enterNative(L);
    return luaImpl::leaveNative(L, Body(L));
}

template <class T>
template <class Slot>
void GetUserDataArray<T>::operator()(vx::vector<Slot>& out, lua_State* L, int index) const
{
    index = luaImpl::absoluteIndex(L, index);
    const int length = luaImpl::arrayLength(L, index);
    if (length < 0)
        return;
    out.resize(length);
    for (int i = 1; i <= length; ++i) {
        lua_rawgeti(L, index, i);
        if (T* object = UserData<T>::get(L, -1))
            out[i - 1] = object;
        lua_pop(L, 1);
    }
}

template <class T>
vx::Reference<T> LuaParser::parse(const vxOS::Filename& file, const char* resultName)
{
    return vx::Reference<T>(static_cast<T*>(run(file, resultName, UserData<T>::s_tableName)));
}

}  // namespace akRES
