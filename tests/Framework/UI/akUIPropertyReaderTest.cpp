/*
 * Feeds short Lua texts to akUI::readProperties and checks the property set that comes back, or
 * that none does. The fixture writes each text over the same Properties.lua in a scratch folder,
 * captures standard output during the read and keeps it in printed, which is where a failure shows
 * its message. A new read replaces both the file and printed, so a test looks at the output of one
 * read before it starts the next.
 */
#include "Framework/UI/akUIPropertyReader.h"

#include "Components/Base/vxBaseTestSupport.h"
#include "Framework/PList/akPLSTDictionary.h"
#include "Framework/PList/akPLSTView.h"
#include "Framework/Resources/akRESTestSupport.h"
#include "Framework/Support/Properties/akSupportPropertyAccess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using vxString::CString;

// Property files in a UI folder of their own, run after the packaged prelude.
class PropertyReaderTest : public testing::Test {
protected:
    // The members below are built before this body runs, so the scratch folder exists by now;
    // read() needs the UI folder inside it to write to.
    PropertyReaderTest() { std::filesystem::create_directories(scratch.at("UI")); }

    vx::Reference<akSupport::PropertySet> read(const std::string& text, const akRES::LuaLimits& limits = {})
    {
        scratch.writeText("UI/Properties.lua", text);
        // Googletest allows a single stdout capture at a time, so the capture opened here is
        // closed again before read() returns. A test may then call read() repeatedly.
        testing::internal::CaptureStdout();
        vx::Reference<akSupport::PropertySet> set = akUI::readProperties(L"Properties.lua", limits);
        printed = testing::internal::GetCapturedStdout();
        return set;
    }

    // A missing name is recorded as a failure that quotes it, but the test goes on and the caller
    // receives the null reference.
    vx::Reference<const akSupport::Property> property(const akSupport::PropertySet& set, const char* name)
    {
        vx::Reference<akSupport::Property> found = set.find(name);
        EXPECT_TRUE(found) << name;
        return found;
    }

    vxTest::ScratchFolder scratch;
    // The value is just the 0 after the comma; the member exists so that the prelude is copied at
    // this point of the construction order, after scratch is made and before the loader below.
    int preludeCopied = (restest::copyPrelude(scratch.root), 0);
    restest::FakeImageIO io{scratch.root};
    akRES::Loader loader{&io};
    // Declared after loader, so it is destroyed first and the loader outlives its installation.
    restest::InstalledLoader installed{loader};
    std::string printed;
};

TEST_F(PropertyReaderTest, EachConstructorMakesItsKindOfValue)
{
    auto set = read(R"(
        local c = {}
        createPropertySet(c,
            { createBoolPty(c, "ak.on", 0), createBoolPty(c, "ak.off", nil), createBoolPty(c, "ak.false", false) },
            { createEnumPty(c, "ak.up", 2.7), createEnumPty(c, "ak.down", -2.7) },
            { createDoublePty(c, "ak.size", { 0.5, 0.1, 2 }) },
            { createColorPty(c, "ak.tint", { 0.25, 0.5, 0.75, 0.125 }), createColorPty(c, "ak.short", { 1 }) },
            { createStringPty(c, "ak.text", "hello"), createStringPty(c, 5, 6), createStringPty(c, {}, "nameless") },
            { createGenericPty(c, "ak.list", { 1, "two" }), createGenericPty(c, "ak.dict", { a = true }) })
    )");
    ASSERT_TRUE(set) << printed;
    // 3 booleans, 2 enums, 1 double, 2 colours, 3 strings and 2 generics make 13. The property
    // with the empty name counts too.
    EXPECT_EQ(set->getMap().size(), 13);
    EXPECT_TRUE(akSupport::get<bool>(property(*set, "ak.on")));
    EXPECT_FALSE(akSupport::get<bool>(property(*set, "ak.off")));
    EXPECT_FALSE(akSupport::get<bool>(property(*set, "ak.false")));

    int number = 0;
    akSupport::get<int>(property(*set, "ak.up"), number);
    // Fractions are cut off toward zero: 2.7 gives 2, and -2.7 gives -2 where rounding down would
    // give -3.
    EXPECT_EQ(number, 2);
    akSupport::get<int>(property(*set, "ak.down"), number);
    EXPECT_EQ(number, -2);

    const auto size = akSupport::get<akSupport::BoundedDouble>(property(*set, "ak.size"));
    // The Lua table lists the value first, then the minimum, then the maximum.
    EXPECT_EQ(size.value(), 0.5);
    EXPECT_EQ(size.minValue(), 0.1);
    EXPECT_EQ(size.maxValue(), 2);

    const auto tint = akSupport::get<vxUtil::Color>(property(*set, "ak.tint"));
    EXPECT_EQ(tint.red, 0.25f);
    EXPECT_EQ(tint.alpha, 0.125f);
    const auto shortColour = akSupport::get<vxUtil::Color>(property(*set, "ak.short"));
    // The table { 1 } sets red alone. The missing green reads as 0, but the missing alpha reads as
    // 1, so a short colour is opaque.
    EXPECT_EQ(shortColour.red, 1.0f);
    EXPECT_EQ(shortColour.green, 0.0f);
    EXPECT_EQ(shortColour.alpha, 1.0f);

    EXPECT_STREQ(akSupport::get<CString>(property(*set, "ak.text")).asChar(), "hello");
    // Numbers are taken as text both for the name and for the value, while a table given as the
    // name leaves the name empty.
    EXPECT_STREQ(akSupport::get<CString>(property(*set, "5")).asChar(), "6");
    EXPECT_STREQ(akSupport::get<CString>(property(*set, "")).asChar(), "nameless");

    auto list = akPLST::asArray(property(*set, "ak.list")->get());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->size(), 2);
    auto dictionary = akPLST::asDictionary(property(*set, "ak.dict")->get());
    ASSERT_TRUE(dictionary);
    EXPECT_TRUE(akPLST::asBool(dictionary->find("a"))->value());

    // Untransacted: a change never becomes part of undo.
    EXPECT_FALSE(property(*set, "ak.on")->isTransacted());
}

TEST_F(PropertyReaderTest, ArraysSkipOtherKindsAndMayBeNil)
{
    // The second argument after the context is the enum array, so the boolean property in it is of
    // the wrong kind and the 3 is no property; both are dropped without failing the call. The two
    // strings share a name, so they leave one entry, holding the later value.
    auto set = read(R"(
        local c = {}
        local first = createStringPty(c, "ak.same", "first")
        local second = createStringPty(c, "ak.same", "second")
        createPropertySet(c, nil, { createBoolPty(c, "ak.wrongKind", true), 3 }, nil, nil, { first, second }, {})
    )");
    ASSERT_TRUE(set) << printed;
    EXPECT_EQ(set->getMap().size(), 1);
    EXPECT_STREQ(akSupport::get<CString>(property(*set, "ak.same")).asChar(), "second");
}

TEST_F(PropertyReaderTest, ASetMadeBeforeTheFileFailsIsKept)
{
    // The set is complete before the second statement indexes nil. read() then returns the set and
    // printed holds the error, so a set in hand does not mean that the file ran to its end.
    auto set = read("createPropertySet({}, { createBoolPty({}, 'ak.on', true) }) local late = nil; late.x = 1");
    ASSERT_TRUE(set) << printed;
    EXPECT_TRUE(set->find("ak.on"));
    EXPECT_NE(printed.find("Lua parse failed: "), std::string::npos) << printed;
    EXPECT_NE(printed.find("attempt to index local 'late'"), std::string::npos) << printed;

    // A file that runs through without making a set also gives null, but prints nothing; the
    // output tells this apart from a failure.
    EXPECT_FALSE(read("local x = 1"));
    EXPECT_EQ(printed, "");
}

TEST_F(PropertyReaderTest, FailuresGiveNoSet)
{
    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"createPropertySet({}, 7)", "is not an array"},
        // Its context is indexed, so it must be a table or another indexable value.
        {"createPropertySet(nil, {})", "attempt to index a nil value"},
        {"createPropertySet(3, {})", "attempt to index a number value"},
        {"this is not Lua", "Properties.lua:1:"},
        {"io.open('/tmp/x', 'w')", "attempt to index"},
        {"os.exit(1)", "attempt to index"},
        {"while true do end", "stopped after"},
        // One table mentioned 32 times over four levels would copy into 33.5 M items.
        {"local t = {} for i = 1, 32 do t[i] = i end "
         "for level = 1, 4 do local u = {} for i = 1, 32 do u[i] = t end t = u end "
         "createPropertySet({}, nil, nil, nil, nil, nil, { createGenericPty({}, 'ak.huge', t) })",
         "stopped after 100000 steps"},
    };
    akRES::LuaLimits limits;
    // Low enough to end the endless loop soon, and far below the 32 x 32^4 = 33,554,432 items of
    // the shared table.
    limits.steps = 100000;
    for (const auto& c : cases) {
        EXPECT_FALSE(read(c.file, limits)) << c.file;
        EXPECT_NE(printed.find("Lua parse failed: "), std::string::npos) << printed;
        EXPECT_NE(printed.find(c.message), std::string::npos) << c.file << ": " << printed;
    }
}

}  // namespace
