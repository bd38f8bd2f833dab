// Conversion between Lua 5.1 values and property-list items, used wherever
// property values, defaults and named-function arguments cross into scripts.
#pragma once

#include "Framework/PList/akPLSTItem.h"

#include <cstddef>

struct lua_State;

namespace akSupport {

/// Deepest nesting of tables (or of arrays and dictionaries) either direction
/// converts; anything deeper fails the whole conversion.
constexpr int kLuaPListMaxDepth = 200;

/// What one conversion may make, counted down as it goes: every item (a
/// table, or a value in either direction) spends one item and its bytes, a
/// fixed share for the item and the length of its text and key. A table
/// that several others hold counts once per mention, as each mention makes
/// its own copy. A conversion that would spend past either fails as a whole
/// and leaves `exceeded` set.
struct LuaPListBudget {
    long items;
    std::size_t bytes;
    bool exceeded = false;
};

/// The Lua value at a stack index as an item; the stack is left as it was.
///   boolean -> Bool, number -> Double, string -> String (cut at the first
///   zero byte), {} -> empty Array, keys exactly 1..n -> Array of n,
///   all keys strings -> Dictionary; any other table, nil, function,
///   userdata and thread -> null.
/// Inside a table a value without a property-list form stays as a null
/// element (the array keeps its length, the dictionary its key).
/// A table that contains itself, nesting deeper than kLuaPListMaxDepth, a
/// spent budget or a Lua stack that cannot grow make the whole result null.
/// Raises no Lua error.
vx::Reference<akPLST::Item> popPListItem(lua_State* L, int index, LuaPListBudget& budget);

/// Pushes exactly one Lua value for a non-null item and nothing for null.
/// Null elements of arrays and dictionaries push nil, so their entries are
/// left out of the table. On an item nested deeper than kLuaPListMaxDepth
/// (or one that contains itself), or a stack that cannot grow, pushes nil in
/// place of the whole item and returns false; so does a spent budget. Raises
/// no Lua error.
bool pushPListItem(lua_State* L, vx::Reference<akPLST::Item const> item, LuaPListBudget& budget);

}  // namespace akSupport
