#include "Framework/Resources/Lua/akRESLuaParser.h"

#include "Framework/Resources/akRESImageSet.h"
#include "Framework/Resources/akRESToolBar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vxString::CString;

// The argument readers on a Lua state that no parser opened: nothing caps
// their work there, and they must not need a parser's budget.
class PlainLuaState : public testing::Test {
protected:
    PlainLuaState() : L(luaL_newstate()) {}
    ~PlainLuaState() override { lua_close(L); }

    // Runs `code`, leaving its one result on the stack.
    void run(const std::string& code)
    {
        ASSERT_EQ(luaL_loadstring(L, code.c_str()), 0);
        ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0) << lua_tostring(L, -1);
    }

    template <class T>
    void setGlobal(const char* name, T* object)
    {
        akRES::UserData<T>::push(L, object);
        lua_setglobal(L, name);
    }

    lua_State* L;
};

TEST_F(PlainLuaState, TableGettersReadFieldsOfTheirKind)
{
    akRES::UserData<akRES::ImageSet>::initialize(L, "ak.ImageSet");
    lua_pop(L, 1);
    vx::vector<akRES::ImageItem> noItems;
    vx::Reference<akRES::ImageSet> set(new akRES::ImageSet("S", noItems));
    setGlobal("set", set.get());
    lua_newuserdata(L, 1);
    lua_setglobal(L, "other");
    run("return { flag = true, one = 1, count = '7.9', below = -2.5, number = 12, text = 'hi', at = { 3, 4, 5 },"
        "       short = { 6 }, set = set, other = other }");
    lua_pushnil(L);  // the table is read through a relative index that pushing would move
    const akRES::Table table(L, -2);

    bool flag = false;
    EXPECT_TRUE(table.get("flag", flag));
    EXPECT_TRUE(flag);
    EXPECT_FALSE(table.get("one", flag));

    int count = -1;
    EXPECT_TRUE(table.get("count", count));
    EXPECT_EQ(count, 7);
    EXPECT_TRUE(table.get("below", count));
    EXPECT_EQ(count, -2);
    EXPECT_FALSE(table.get("text", count));
    EXPECT_FALSE(table.get("missing", count));
    EXPECT_EQ(count, -2);

    CString text;
    EXPECT_TRUE(table.get("number", text));
    EXPECT_STREQ(text.asChar(), "12");
    EXPECT_TRUE(table.get("text", text));
    EXPECT_STREQ(text.asChar(), "hi");
    EXPECT_FALSE(table.get("flag", text));

    vxLinear::Vector2 vector;
    EXPECT_TRUE(table.get("at", vector));
    EXPECT_EQ(vector, vxLinear::Vector2(3, 4));
    EXPECT_TRUE(table.get("short", vector));
    EXPECT_EQ(vector, vxLinear::Vector2(6, 0));
    EXPECT_FALSE(table.get("text", vector));
    vxLinear::Point2 point;
    EXPECT_TRUE(table.get("at", point));
    EXPECT_EQ(point, vxLinear::Point2(3, 4));

    vx::Reference<akRES::ImageSet> found;
    EXPECT_TRUE(table.get("set", found));
    EXPECT_EQ(found, set);
    EXPECT_TRUE(table.get("other", found));  // a userdata of another kind
    EXPECT_FALSE(found);
    EXPECT_FALSE(table.get("text", found));

    vx::vector<double> tuple;
    akRES::getTuple(L, -2, tuple);
    EXPECT_EQ(tuple.size(), 0);  // position -2 is the table, whose own array part is empty
    lua_getfield(L, -2, "at");
    akRES::getTuple(L, -1, tuple);
    EXPECT_EQ(tuple, (vx::vector<double>{3, 4, 5}));
}

TEST_F(PlainLuaState, ContextFieldsReadAsText)
{
    run("return { Image = 'a', Count = 5, Flag = true }");
    EXPECT_STREQ(akRES::getContext(L, "Image").asChar(), "a");
    EXPECT_STREQ(akRES::getContext(L, "Count").asChar(), "5");
    EXPECT_STREQ(akRES::getContext(L, "Flag").asChar(), "");
    EXPECT_STREQ(akRES::getContext(L, "Missing").asChar(), "");
}

// Reading one array for plain and then pull-out items fills each slot by
// position; a slot whose element is neither keeps what it held, and the
// vector takes the array's length.
TEST_F(PlainLuaState, GetUserDataArrayFillsSlotsByPosition)
{
    using akRES::ToolBarItem;
    using akRES::ToolBarPulloutItem;
    akRES::UserData<ToolBarItem>::initialize(L, "ak.ToolBarItem");
    akRES::UserData<ToolBarPulloutItem>::initialize(L, "dk.ToolBarPulloutItem");
    akRES::UserData<akRES::ImageSet>::initialize(L, "ak.ImageSet");
    lua_settop(L, 0);
    auto item = [](const char* name) { return new ToolBarItem(name, {}, ""); };
    akRES::ToolBarItems noItems;
    vx::vector<akRES::ImageItem> noImageItems;
    setGlobal("a", item("a"));
    setGlobal("b", item("b"));
    setGlobal("p", new ToolBarPulloutItem("p", {}, noItems));
    setGlobal("s", new akRES::ImageSet("s", noImageItems));

    struct Case {
        std::vector<const char*> before;
        const char* array;
        std::vector<std::string> after;  // "" for an empty slot
    } cases[] = {
        {{}, "{ a, p, b }", {"a", "p", "b"}},
        {{"x", "y", "z"}, "{ a, s }", {"a", "y"}},
        {{"x"}, "{ s, 5, b }", {"x", "", "b"}},
        {{"x"}, "nil", {"x"}},
        {{"x"}, "{}", {}},
    };
    for (const Case& c : cases) {
        akRES::ToolBarItems slots;
        for (const char* name : c.before)
            slots.push_back(item(name));
        run(std::string("return ") + c.array);
        akRES::GetUserDataArray<ToolBarItem>()(slots, L, -1);
        akRES::GetUserDataArray<ToolBarPulloutItem>()(slots, L, -1);
        lua_pop(L, 1);
        std::vector<std::string> names;
        for (const auto& slot : slots)
            names.push_back(slot ? slot->name().asChar() : "");
        EXPECT_EQ(names, c.after) << c.array;
    }
}

}  // namespace
