/*
 * Checks the conversion between Lua values and property-list items in both directions.
 * popPListItem() builds an item from the value at a stack index, and pushPListItem() puts an item
 * on the stack. Both draw on a LuaPListBudget of items and bytes and stop at a nesting limit, so
 * that shared, cyclic or very deep structures end in a failure. The tests also watch the stack
 * height, because values left behind or removed would upset the Lua code around the call.
 */
#include "Framework/Support/Lua/akSupportLuaPList.h"

#include "Framework/PList/akPLSTView.h"

#include <gtest/gtest.h>
#include <lua.hpp>

namespace {

using akPLST::ItemRef;

class LuaPList : public ::testing::Test {
protected:
    // The standard libraries are needed because the expressions use print, coroutine and string
    // methods.
    LuaPList() : L(luaL_newstate()) { luaL_openlibs(L); }
    ~LuaPList() override { lua_close(L); }

    /// Evaluates a Lua expression and converts its value, checking that the
    /// conversion leaves the stack as it found it.
    ItemRef pop(const char* expression)
    {
        // With "return" in front, the chunk leaves the expression's value on the stack, where the
        // conversion can find it.
        const std::string chunk = std::string("return ") + expression;
        EXPECT_EQ(luaL_dostring(L, chunk.c_str()), 0) << lua_tostring(L, -1);
        const int top = lua_gettop(L);
        ItemRef item = akSupport::popPListItem(L, top, roomy);
        EXPECT_EQ(lua_gettop(L), top);
        // Empties the stack, so that the next call in the same test starts from nothing.
        lua_settop(L, 0);
        return item;
    }

    /// Pushes the item, then reads it back as the item that Lua now holds.
    ItemRef roundTrip(const ItemRef& item)
    {
        EXPECT_TRUE(akSupport::pushPListItem(L, item, roomy));
        EXPECT_EQ(lua_gettop(L), 1);
        ItemRef back = akSupport::popPListItem(L, 1, roomy);
        lua_settop(L, 0);
        return back;
    }

    lua_State* L;
    // Large enough for ordinary tests: a million items and 1 GiB. Conversions lower it as they go,
    // so a test that depends on exact limits assigns a fresh budget first.
    akSupport::LuaPListBudget roomy{1'000'000, 1u << 30};
};

// Counts from 0, unlike Lua, so Lua's t[1] is element 0. The item must be an array with a double
// at that place.
double doubleAt(const ItemRef& array, int i)
{
    return akPLST::asDouble(akPLST::asArray(array)->objectAt(i))->value();
}

TEST_F(LuaPList, ScalarsConvert)
{
    EXPECT_TRUE(akPLST::asBool(pop("true"))->value());
    EXPECT_EQ(akPLST::asDouble(pop("2.5"))->value(), 2.5);
    EXPECT_EQ(akPLST::asString(pop("'abc'"))->value(), "abc");
    // The Lua string has five bytes with a zero in the middle, and the text ends at that zero.
    EXPECT_EQ(akPLST::asString(pop("'ab\\0cd'"))->value(), "ab");
    EXPECT_FALSE(pop("nil"));
    EXPECT_FALSE(pop("print"));
    EXPECT_FALSE(pop("coroutine.create(function() end)"));
}

TEST_F(LuaPList, TablesBecomeArraysAndDictionaries)
{
    // An empty table could be either form and is taken as an array.
    auto empty = akPLST::asArray(pop("{}"));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->size(), 0);

    ItemRef numbers = pop("{4, 5, 6}");
    ASSERT_EQ(akPLST::asArray(numbers)->size(), 3);
    EXPECT_EQ(doubleAt(numbers, 0), 4);
    EXPECT_EQ(doubleAt(numbers, 2), 6);

    // Filled out of order: elements still follow their keys.
    ItemRef reversed = pop("(function() local t = {}; t[2] = 'b'; t[1] = 'a'; return t end)()");
    ASSERT_EQ(akPLST::asArray(reversed)->size(), 2);
    EXPECT_EQ(akPLST::asString(akPLST::asArray(reversed)->objectAt(0))->value(), "a");

    auto dictionary = akPLST::asDictionary(pop("{a = 1, b = false}"));
    ASSERT_TRUE(dictionary);
    EXPECT_EQ(dictionary->size(), 2);
    EXPECT_EQ(akPLST::asDouble(dictionary->find("a"))->value(), 1);
    EXPECT_FALSE(akPLST::asBool(dictionary->find("b"))->value());
}

TEST_F(LuaPList, TablesWithoutAPListFormAreNull)
{
    for (const char* expression : {
             "{[1] = 1, [3] = 3}",    // a gap
             "{1, 2, x = 3}",         // mixed keys
             "{[1.5] = 1}",           // not an integer
             "{[0] = 1}",             // does not start at 1
             "{[2^40] = 1}",          // beyond 32 bits
             "{[1] = 1, ['1'] = 2}",  // number and string 1
             "{[true] = 1}",
         })
        EXPECT_FALSE(pop(expression)) << expression;
}

TEST_F(LuaPList, ValuesWithoutAPListFormKeepTheirSlot)
{
    auto array = akPLST::asArray(pop("{1, print, 3}"));
    ASSERT_TRUE(array);
    ASSERT_EQ(array->size(), 3);
    // The function becomes a null element instead of being dropped, so the 3 behind it stays at
    // index 2.
    EXPECT_FALSE(array->objectAt(1));
    EXPECT_TRUE(array->objectAt(2));

    auto dictionary = akPLST::asDictionary(pop("{f = print, g = {[1.5] = 0}}"));
    ASSERT_TRUE(dictionary);
    // Both keys are counted even though their values are null.
    EXPECT_EQ(dictionary->size(), 2);
    EXPECT_FALSE(dictionary->find("f"));
    EXPECT_FALSE(dictionary->find("g"));
}

TEST_F(LuaPList, SelfContainingTablesFailInsteadOfRecursing)
{
    // The first table contains itself directly, the second through a table in between, so
    // comparing a table with its immediate parent would not be enough.
    EXPECT_FALSE(pop("(function() local t = {}; t[1] = t; return t end)()"));
    EXPECT_FALSE(pop("(function() local t = {x = {}}; t.x.y = t; return t end)()"));

    // The same table twice, but not inside itself, is no cycle.
    auto shared = akPLST::asArray(pop("(function() local s = {1}; return {s, s} end)()"));
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->size(), 2);
}

// A table that others share is copied once per mention: every copy and every
// text's bytes count, so a few hundred bytes of Lua cannot make gigabytes.
TEST_F(LuaPList, ConversionsStopWhenTheBudgetIsSpent)
{
    // Four levels of 32 mentions over 32 numbers would unfold to 32^5 = 33,554,432 numbers, far
    // beyond the 100,000 items allowed.
    const char* const shared =
        "(function() local t = {} for i = 1, 32 do t[i] = i end "
        "for level = 1, 4 do local u = {} for i = 1, 32 do u[i] = t end t = u end return t end)()";
    const char* const texts = "(function() local s = ('x'):rep(1000000) local t = {} "
                              "for i = 1, 100 do t[i] = s end return t end)()";
    roomy = {100'000, 1u << 30};
    EXPECT_FALSE(pop(shared));
    EXPECT_TRUE(roomy.exceeded);
    EXPECT_LE(roomy.items, 0);
    // A hundred mentions of a million-byte string need 100,000,000 bytes against 10,485,760
    // allowed. The item count stays near 100, so here the byte limit has to stop the conversion.
    roomy = {100'000, 10u << 20};
    EXPECT_FALSE(pop(texts));
    EXPECT_TRUE(roomy.exceeded);

    // The same walls going out: an item holding one array 32 times, 4 deep.
    vx::Reference<akPLST::Array> item = new akPLST::Array;
    for (int i = 0; i < 32; ++i)
        item->insert(new akPLST::Double(i));
    for (int level = 0; level < 4; ++level) {
        vx::Reference<akPLST::Array> outer = new akPLST::Array;
        for (int i = 0; i < 32; ++i)
            outer->insert(item);
        item = outer;
    }
    // The last conversion exceeded its budget, so a new one is assigned, which also clears the
    // exceeded flag.
    roomy = {100'000, 1u << 30};
    EXPECT_FALSE(akSupport::pushPListItem(L, item, roomy));
    EXPECT_TRUE(roomy.exceeded);
    // A failed push leaves a single nil, with no half-built tables under or above it.
    ASSERT_EQ(lua_gettop(L), 1);
    EXPECT_TRUE(lua_isnil(L, 1));

    // What fits is converted whole, and spends what it made.
    roomy = {1'000, 1u << 20};
    ASSERT_TRUE(pop("{ 'ab', { x = 1 } }"));
    EXPECT_FALSE(roomy.exceeded);
    EXPECT_EQ(roomy.items, 1'000 - 5);
}

TEST_F(LuaPList, NestingDepthIsBounded)
{
    // The loop starts at 2 because the first {} is already one level: depth 1 gives {}, depth 3
    // gives {{{}}}.
    const auto nested = [](int depth) {
        return "(function() local t = {} for i = 2, " + std::to_string(depth) + " do t = {t} end return t end)()";
    };
    EXPECT_TRUE(pop(nested(akSupport::kLuaPListMaxDepth).c_str()));
    EXPECT_FALSE(pop(nested(akSupport::kLuaPListMaxDepth + 1).c_str()));
    // Far beyond the limit, where a conversion that recursed all the way down could exhaust the C
    // stack.
    EXPECT_FALSE(pop(nested(100000).c_str()));
}

TEST_F(LuaPList, NegativeIndexIsTakenFromTheTop)
{
    lua_pushnumber(L, 7);
    lua_pushboolean(L, 1);
    // Index -2 is the 7 and -1 the boolean. A negative index shifts with every push, so it has to
    // be resolved before the conversion puts anything on the stack itself.
    EXPECT_EQ(akPLST::asDouble(akSupport::popPListItem(L, -2, roomy))->value(), 7);
    EXPECT_EQ(lua_gettop(L), 2);
}

TEST_F(LuaPList, PushedItemsReadBackEqual)
{
    vx::Reference<akPLST::Array> inner = new akPLST::Array;
    inner->insert(new akPLST::Double(1));
    inner->insert(new akPLST::Double(2));
    inner->insert(new akPLST::Double(3));
    vx::Reference<akPLST::Dictionary> item = new akPLST::Dictionary;
    item->insert("flag", new akPLST::Bool(true));
    item->insert("name", new akPLST::String("x"));
    item->insert("list", inner);

    auto back = akPLST::asDictionary(roundTrip(item));
    ASSERT_TRUE(back);
    EXPECT_TRUE(akPLST::asBool(back->find("flag"))->value());
    EXPECT_EQ(akPLST::asString(back->find("name"))->value(), "x");
    ItemRef list = back->find("list");
    ASSERT_EQ(akPLST::asArray(list)->size(), 3);
    EXPECT_EQ(doubleAt(list, 1), 2);
}

TEST_F(LuaPList, PushBalancesTheStack)
{
    EXPECT_TRUE(akSupport::pushPListItem(L, {}, roomy));
    // A null item counts as success but pushes nothing, whereas a failed push leaves nil.
    EXPECT_EQ(lua_gettop(L), 0);

    // A null element becomes nil, which leaves its key out of the table.
    vx::Reference<akPLST::Dictionary> holes = new akPLST::Dictionary;
    holes->insert("gone", {});
    holes->insert("kept", new akPLST::Double(1));
    auto back = akPLST::asDictionary(roundTrip(holes));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->size(), 1);
}

TEST_F(LuaPList, PushOfAnOverDeepItemGivesNil)
{
    vx::Reference<akPLST::Array> outer = new akPLST::Array;
    akPLST::Array* innermost = outer.get();
    // Together with the outer array this makes kLuaPListMaxDepth + 2 levels.
    for (int i = 0; i < akSupport::kLuaPListMaxDepth + 1; ++i) {
        vx::Reference<akPLST::Array> next = new akPLST::Array;
        innermost->insert(next);
        // The raw pointer stays valid after next goes out of scope, because the enclosing array
        // holds a reference.
        innermost = next.get();
    }
    // A marker below the pushed value. It must still be at index 1 afterwards, which shows that
    // the failure unwound only what the push itself had added.
    lua_pushinteger(L, 42);
    EXPECT_FALSE(akSupport::pushPListItem(L, outer, roomy));
    ASSERT_EQ(lua_gettop(L), 2);
    EXPECT_TRUE(lua_isnil(L, 2));
    EXPECT_EQ(lua_tointeger(L, 1), 42);
}

}  // namespace
