#include "Framework/Support/Lua/akSupportLuaPList.h"

#include "Framework/PList/akPLSTView.h"

#include <lua.hpp>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace akSupport {

namespace {

// A table conversion holds at most a key, a value and one spare slot above
// the table it walks.
constexpr int kSlotsPerLevel = 3;
// What an item costs besides its text: the object, its count, its slot.
constexpr std::size_t kItemBytes = 64;

// Spends one item and its bytes; false, marking the budget, when too little is left.
bool spend(LuaPListBudget& budget, std::size_t textBytes)
{
    const std::size_t bytes = kItemBytes + textBytes;
    if (budget.exceeded || budget.items < 1 || budget.bytes < bytes) {
        budget.exceeded = true;
        return false;
    }
    --budget.items;
    budget.bytes -= bytes;
    return true;
}

/// One top-level popPListItem. path holds the stack indices of the tables
/// being converted, outermost first, so a table met again inside itself is
/// recognised by identity.
struct PopState {
    lua_State* L;
    LuaPListBudget& budget;
    std::vector<int> path;
    bool failed = false;
};

akPLST::ItemRef popValue(PopState& s, int index);

bool isArrayKey(lua_State* L, int keyIndex, lua_Integer& key)
{
    if (lua_type(L, keyIndex) != LUA_TNUMBER)
        return false;
    const lua_Number number = lua_tonumber(L, keyIndex);
    // Range first: casting a double beyond int32 is undefined.
    if (!(number >= INT32_MIN && number <= INT32_MAX))
        return false;
    key = static_cast<std::int32_t>(number);
    return static_cast<lua_Number>(key) == number;
}

/// Whether the table's keys are exactly the integers 1 to n.
bool isSequence(lua_State* L, int index, int& n)
{
    lua_Integer smallest = INT32_MAX, largest = INT32_MIN, count = 0;
    lua_pushnil(L);
    while (lua_next(L, index)) {
        lua_Integer key;
        if (!isArrayKey(L, -2, key)) {
            lua_pop(L, 2);
            return false;
        }
        lua_pop(L, 1);
        ++count;
        smallest = std::min(smallest, key);
        largest = std::max(largest, key);
    }
    n = static_cast<int>(count);
    return smallest == 1 && largest == count;
}

akPLST::ItemRef popArray(PopState& s, int index, int n)
{
    vx::Reference<akPLST::Array> array = new akPLST::Array;
    for (int k = 1; k <= n; ++k) {
        // Raw access: the key exists, and no metamethod may run (and raise).
        lua_rawgeti(s.L, index, k);
        akPLST::ItemRef element = popValue(s, lua_gettop(s.L));
        lua_pop(s.L, 1);
        if (s.failed)
            return {};
        array->array().push_back(element);
    }
    return array;
}

akPLST::ItemRef popDictionary(PopState& s, int index)
{
    vx::Reference<akPLST::Dictionary> dictionary = new akPLST::Dictionary;
    lua_pushnil(s.L);
    while (lua_next(s.L, index)) {
        // lua_tolstring would turn a number key into a string and break lua_next.
        if (lua_type(s.L, -2) != LUA_TSTRING) {
            lua_pop(s.L, 2);
            return {};
        }
        // The key is charged as an item of its own.
        akPLST::ItemRef value;
        if (spend(s.budget, lua_objlen(s.L, -2)))
            value = popValue(s, lua_gettop(s.L));
        else
            s.failed = true;
        if (s.failed) {
            lua_pop(s.L, 2);
            return {};
        }
        dictionary->insert(lua_tostring(s.L, -2), value);
        lua_pop(s.L, 1);
    }
    return dictionary;
}

akPLST::ItemRef popTable(PopState& s, int index)
{
    for (int ancestor : s.path) {
        if (lua_rawequal(s.L, ancestor, index)) {
            s.failed = true;
            return {};
        }
    }
    if (static_cast<int>(s.path.size()) >= kLuaPListMaxDepth || !lua_checkstack(s.L, kSlotsPerLevel)) {
        s.failed = true;
        return {};
    }

    lua_pushnil(s.L);
    if (!lua_next(s.L, index))
        return new akPLST::Array;
    lua_pop(s.L, 2);

    s.path.push_back(index);
    akPLST::ItemRef result;
    int n = 0;
    if (isSequence(s.L, index, n))
        result = popArray(s, index, n);
    else
        result = popDictionary(s, index);
    s.path.pop_back();
    return result;
}

akPLST::ItemRef popValue(PopState& s, int index)
{
    const int type = lua_type(s.L, index);
    if (type != LUA_TBOOLEAN && type != LUA_TNUMBER && type != LUA_TSTRING && type != LUA_TTABLE)
        return {};
    if (!spend(s.budget, type == LUA_TSTRING ? lua_objlen(s.L, index) : 0)) {
        s.failed = true;
        return {};
    }
    switch (type) {
    case LUA_TBOOLEAN:
        return new akPLST::Bool(lua_toboolean(s.L, index) != 0);
    case LUA_TNUMBER:
        return new akPLST::Double(lua_tonumber(s.L, index));
    case LUA_TSTRING:
        return new akPLST::String(lua_tostring(s.L, index));
    case LUA_TTABLE:
        return popTable(s, index);
    default:
        return {};
    }
}

/// Pushes one value for item (nil for null); false when the nesting is too
/// deep or the stack cannot grow, leaving the stack for the caller to reset.
bool pushValue(lua_State* L, const akPLST::ConstItemRef& item, int depth, LuaPListBudget& budget)
{
    if (!item) {
        lua_pushnil(L);
        return true;
    }
    if (depth >= kLuaPListMaxDepth || !lua_checkstack(L, kSlotsPerLevel))
        return false;
    if (!spend(budget, item->type() == akPLST::kString ? akPLST::asString(item)->value().length() : 0))
        return false;

    switch (item->type()) {
    case akPLST::kBool:
        lua_pushboolean(L, akPLST::asBool(item)->value());
        break;
    case akPLST::kDouble:
        lua_pushnumber(L, akPLST::asDouble(item)->value());
        break;
    case akPLST::kString:
        lua_pushstring(L, akPLST::asString(item)->value().asChar());
        break;
    case akPLST::kArray: {
        auto array = akPLST::asArray(item);
        const int n = array->size();
        lua_createtable(L, n, 0);
        for (int i = 0; i < n; ++i) {
            lua_pushinteger(L, i + 1);
            if (!pushValue(L, array->objectAt(i), depth + 1, budget))
                return false;
            lua_settable(L, -3);
        }
        break;
    }
    case akPLST::kDictionary: {
        auto dictionary = akPLST::asDictionary(item);
        lua_createtable(L, 0, dictionary->size());
        for (const auto& [key, value] : dictionary->dictionary()) {
            if (!spend(budget, key.length()) || !pushValue(L, value, depth + 1, budget))
                return false;
            lua_setfield(L, -2, key.asChar());
        }
        break;
    }
    }
    return true;
}

}  // namespace

vx::Reference<akPLST::Item> popPListItem(lua_State* L, int index, LuaPListBudget& budget)
{
    // Callers pass absolute indices; a relative one would move as we push.
    if (index < 0 && index > LUA_REGISTRYINDEX)
        index = lua_gettop(L) + index + 1;
    PopState state{L, budget, {}};
    const int top = lua_gettop(L);
    akPLST::ItemRef result = popValue(state, index);
    lua_settop(L, top);
    return state.failed ? akPLST::ItemRef() : result;
}

bool pushPListItem(lua_State* L, vx::Reference<akPLST::Item const> item, LuaPListBudget& budget)
{
    if (!item)
        return true;
    const int top = lua_gettop(L);
    if (pushValue(L, item, 0, budget))
        return true;
    lua_settop(L, top);
    lua_pushnil(L);
    return false;
}

}  // namespace akSupport
