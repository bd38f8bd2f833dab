/*
 * Checks how Lua resource files become a Library and how a Library is written back as Lua. Tests
 * built on LuaFileTest put a text in a scratch folder, run it through akRES::parseLuaFile, and
 * then look at the returned Library, the captured standard output, or both. The writer tests start
 * from a Library built in memory, pass it to akRES::outputLuaFile, and compare the bytes or what
 * reading them back gives. A loader has to be installed before a parse, because the prelude is
 * reached through it; tests that need another prelude, or no loader, stand outside the fixture and
 * arrange that themselves.
 */
#include "Framework/Resources/Lua/akRESLuaFile.h"

#include "Components/Base/vxBaseTestSupport.h"
#include "Framework/Resources/Lua/akRESLuaParser.h"
#include "akRESTestSupport.h"
#include "vxTestTools.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using akRES::Library;
using vxString::CString;

// Splits at line feeds and returns only lines that end in one: "a\nb\n" gives {"a", "b"}, while
// "a\nb" gives just {"a"}. Comparisons with the result therefore also check that the last expected
// line is terminated.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        out.push_back(text.substr(start, end - start));
    return out;
}

// Files run with the packaged prelude, found beside the executable.
class LuaFileTest : public testing::Test {
protected:
    // Runs `text` as a resource file; `output` gets what it printed.
    vx::Reference<Library> parse(const std::string& text, std::string* output = nullptr,
                                 const akRES::LuaLimits& limits = {})
    {
        // The name is fixed because expected messages quote it, as in "file.lua:1:". A further
        // call in the same test replaces the text of the one before.
        scratch.writeText("file.lua", text);
        return parseFile(scratch.at("file.lua"), output, limits);
    }
    // Parses a file that is already in place, or deliberately absent, which is why the writer
    // tests call it directly.
    vx::Reference<Library> parseFile(const std::string& path, std::string* output = nullptr,
                                     const akRES::LuaLimits& limits = {})
    {
        // GoogleTest allows one stdout capture at a time, so a caller must not have its own
        // running. The capture is ended straight after the parse, before any assertion can leave
        // the test.
        testing::internal::CaptureStdout();
        vx::Reference<Library> library = akRES::parseLuaFile(vxOS::Filename(restest::wide(path)), limits);
        const std::string printed = testing::internal::GetCapturedStdout();
        if (output)
            *output = printed;
        return library;
    }

    // The order of these members matters: the loader holds a pointer to io, and installed is built
    // from the loader. Members are destroyed in reverse, so the installation ends before the
    // things it depends on go away.
    vxTest::ScratchFolder scratch;
    restest::FakeImageIO io;
    akRES::Loader loader{&io};
    restest::InstalledLoader installed{loader};
};

// Gives a null reference when the name is absent, so a caller that dereferences the result
// directly must know the library exists.
vx::Reference<akRES::ImageLibrary> imageLibrary(const Library& library, const char* name)
{
    auto found = library.imageLibraries().find(name);
    return found == library.imageLibraries().end() ? vx::Reference<akRES::ImageLibrary>() : found->second;
}

// Name, image library name, file and thumbnail of every image, in order.
std::vector<std::string> describe(const Library& library)
{
    // The first entry is the library itself as name and type number, such as "UI|1". Strings are
    // built from pointer and length, because a name may hold a NUL that would otherwise cut it
    // short.
    std::vector<std::string> out{std::string(library.name().asChar(), library.name().length()) + "|" +
                                 std::to_string(library.type())};
    for (const auto& [name, images] : library.imageLibraries())
        for (const auto& [imageName, image] : images->images()) {
            // The map key and the image's own libraryName are both listed, so a mismatch between
            // them shows up. An image "a" with file "2.png" and no thumbnail in the unnamed
            // library reads "||a|2.png|".
            auto text = [](const CString& s) { return std::string(s.asChar(), s.length()); };
            out.push_back(text(name) + "|" + text(image->libraryName()) + "|" + text(image->name()) + "|" +
                          text(image->fileName()) + "|" + text(image->thumbnailFileName()));
        }
    return out;
}

// Builds a library that has image libraries only. The type is a plain int so that a test can pass
// a number with no matching enumerator, such as 7.
vx::Reference<Library> makeLibrary(const CString& name, int type,
                                   std::vector<std::pair<CString, std::vector<vx::Reference<akRES::Image>>>> content)
{
    Library::ImageLibraryMap images;
    for (auto& [libraryName, list] : content) {
        vx::vector<vx::Reference<akRES::Image>> imageList;
        for (auto& image : list)
            imageList.push_back(image);
        // Assignment by key means that a library name given twice in content keeps only the later
        // list.
        images[libraryName] = vx::Reference<akRES::ImageLibrary>(new akRES::ImageLibrary(libraryName, imageList));
    }
    return vx::Reference<Library>(new Library(name, Library::Type(type), {}, images, {}, {}));
}

// Leaving out the thumbnail gives an empty string, which is how an image without one is
// represented here.
vx::Reference<akRES::Image> image(const CString& library, const CString& name, const CString& file,
                                  const CString& thumbnail = CString())
{
    return vx::Reference<akRES::Image>(new akRES::Image(library, name, file, thumbnail));
}

// Names that need quoting: quotes, backslashes, line breaks, a NUL before a
// digit, and bytes beyond ASCII.
const CString kAwkward(std::string("say \"hi\"\\\n\r\0"
                                   "1 \xc3\xa9",
                                   16)
                           .c_str(),
                       16);

TEST_F(LuaFileTest, WrittenLibraryCompilesAndReadsBackEqual)
{
    VX_REQUIRE_TOOL("luac5.1");
    // The unnamed image library covers empty names and a missing thumbnail; the second one puts
    // the awkward bytes in every text field an image has, so each has to survive quoting and
    // reading.
    auto library = makeLibrary("UserTex", Library::kAppSupport,
                               {{"", {image("", "a", "a.png", "a_thumb.png"), image("", "b", "b.png")}},
                                {kAwkward, {image(kAwkward, kAwkward, kAwkward, kAwkward)}}});
    const std::string path = scratch.at("UserTex.lua");
    ASSERT_TRUE(akRES::outputLuaFile(vxOS::Filename(restest::wide(path)), library));
    // With -p the compiler only parses and writes no output, so a zero status shows that stock Lua
    // accepts the syntax, independently of the parser tested below.
    EXPECT_EQ(std::system(("luac5.1 -p '" + path + "'").c_str()), 0);

    auto read = parseFile(path);
    ASSERT_TRUE(read);
    // Compares the flattened texts, not the objects, so equality covers the library's name and
    // type and the four strings of each image.
    EXPECT_EQ(describe(*read), describe(*library));
    EXPECT_EQ(imageLibrary(*read, "")->images().find("b")->second->thumbnailFileName().length(), 0u);
}

// The names are quoted exactly as Lua's own %q would.
TEST_F(LuaFileTest, QuotesNamesAsLuaDoes)
{
    auto library = makeLibrary(kAwkward, Library::kResource, {});
    const std::string path = scratch.at("q.lua");
    ASSERT_TRUE(akRES::outputLuaFile(vxOS::Filename(restest::wide(path)), library));

    // A separate, ordinary Lua state with the standard libraries supplies the reference result,
    // since resource files themselves cannot reach string.format.
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    lua_getglobal(L, "string");
    lua_getfield(L, -1, "format");
    lua_pushstring(L, "%q");
    // The explicit length carries the NUL inside the name; lua_pushstring would stop at it.
    lua_pushlstring(L, kAwkward.asChar(), kAwkward.length());
    ASSERT_EQ(lua_pcall(L, 2, 1, 0), 0);
    // %q writes a NUL as the escape \000, so the quoted result can be read as a C string. It is
    // copied into expected before lua_close, which frees the memory the pointer refers to.
    const std::string expected = std::string("    name = ") + lua_tostring(L, -1) + ",\n";
    lua_close(L);
    EXPECT_NE(vxTest::fileBytes(path).find(expected), std::string::npos) << vxTest::fileBytes(path);
}

TEST_F(LuaFileTest, WritesAnEmptyLibraryAsFiveLinesAndAnyOtherTypeAsUnknown)
{
    // Writing and reading back is not symmetric for a type outside the enum: 7 is written as
    // "unknown", and that text is read as kAppSupport, so the number itself is lost.
    struct Case {
        int type;
        const char* line;
        Library::Type readBack;
    } cases[] = {{0, "    type = \"resource\",", Library::kResource},
                 {1, "    type = \"appSupport\",", Library::kAppSupport},
                 {7, "    type = \"unknown\",", Library::kAppSupport}};
    for (const Case& c : cases) {
        const std::string path = scratch.at("empty.lua");
        ASSERT_TRUE(akRES::outputLuaFile(vxOS::Filename(restest::wide(path)), makeLibrary("E", c.type, {})));
        // Five entries also require a line feed after the closing brace, because lines() drops an
        // unterminated tail. Reusing one path shows that the writer replaces old content; appended
        // output would give ten lines on the second pass.
        EXPECT_EQ(lines(vxTest::fileBytes(path)),
                  (std::vector<std::string>{"ResourceLibrary", "{", "    name = \"E\",", c.line, "}"}));
        auto read = parseFile(path);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->type(), c.readBack);
        EXPECT_TRUE(read->imageLibraries().empty());
    }
}

TEST_F(LuaFileTest, WriterReportsAFileItCannotOpen)
{
    // The parent folders are never created, so the writer has to report failure through its return
    // value instead of making them.
    EXPECT_FALSE(
        akRES::outputLuaFile(vxOS::Filename(restest::wide(scratch.at("no/such/dir/x.lua"))), makeLibrary("E", 0, {})));
}

TEST_F(LuaFileTest, ReadsLibrariesAndImages)
{
    // The second library also covers two conversions: image "a" appears twice and the later file,
    // 2.png, replaces the first, and the numbers 7 and 42 are accepted where text is expected and
    // become "7" and "42".
    auto library = parse(R"(
        ResourceLibrary{ name="First", type="resource" }
        ResourceLibrary
        {
            name = "UI", type = "something",
            ImageLibrary{ name="", Image{ name="a", file="1.png" }, Image{ name="a", file="2.png" } },
            ImageLibrary{ name=7, Image{ name="n", file=42 } },
        })");
    ASSERT_TRUE(library);
    // The later library wins; an unknown type text is the application-support type.
    EXPECT_EQ(describe(*library), (std::vector<std::string>{"UI|1", "||a|2.png|", "7|7|n|42|"}));
}

TEST_F(LuaFileTest, ReadsImageSetsAndCursors)
{
    auto library = parse(R"(
        ResourceLibrary
        {
            name = "HUD", type = "resource",
            ImageSet{ name="Button", ImageItem{ type="unavail", name="off" }, ImageItem{ type="avail", name="on" } },
            CursorLibrary{ name="C", imageLib="Icons", Cursor{ name="hand", image="h", hotspot={ 1.5, -2 } },
                           Cursor{ name="dot", image="d", hotspot={ 7 } } },
        })");
    ASSERT_TRUE(library);
    // Image items keep their file order, so the "avail" item, written second, is found at index 1.
    const auto& items = library->imageSets().find("Button")->second->imageItems();
    ASSERT_EQ(items.size(), 2);
    EXPECT_STREQ(items[1].type().asChar(), "avail");
    EXPECT_STREQ(items[1].name().asChar(), "on");
    const auto cursors = library->cursorLibraries().find("C")->second;
    EXPECT_STREQ(cursors->imageLib().asChar(), "Icons");
    EXPECT_EQ(cursors->cursors().find("hand")->second->hotspot(), vxLinear::Point2(1.5, -2));
    EXPECT_STREQ(cursors->cursors().find("hand")->second->imageName().asChar(), "h");
    // The hotspot table has a single number, { 7 }; the absent second coordinate reads as 0.
    EXPECT_EQ(cursors->cursors().find("dot")->second->hotspot(), vxLinear::Point2(7, 0));
}

TEST_F(LuaFileTest, ReadsToolBarProperties)
{
    // The first tool bar sets nearly every property, the second uses values that are not
    // recognised, and the third has only a name, so given, rejected and absent values are all
    // covered.
    auto library = parse(R"(
        ResourceLibrary
        {
            name = "Tools", type = "resource",
            ImageSet{ name="Move" },
            ToolBar
            {
                name="Main", orientation="vertical", coordinateSystem="topLeft", position={ 10, 20 },
                spacing=2.7, imageLib="Icons", defaultItem="move", backgroundImage="bg", backgroundOffset={ 1, 2 },
                ToolBarItem{ name="move", imageSet="Move", cmd="doMove", priority="3" },
                ToolBarPulloutItem{ name="more", imageSet=ImageSet{ name="Own" }, affordanceImageSet="Arrow",
                                    affordanceOffset={ 4, 5 }, radioMode=1, ToolBarItem{ name="inner" } },
                ToolBarItem{ name="last", imageSet="NoSuchSet", priority=1e300 },
            },
            ToolBar{ name="Plain", orientation="sideways", coordinateSystem="bottomLeft", spacing="x" },
            ToolBar{ name="Bare" },
        })");
    ASSERT_TRUE(library);
    const auto main = library->toolBars().find("Main")->second;
    EXPECT_EQ(main->orientation(), akRES::ToolBar::kVertical);
    EXPECT_EQ(main->coordinateSystem(), akRES::ToolBar::kTopLeft);
    EXPECT_EQ(main->position(), vxLinear::Point2(10, 20));
    // Spacing is cut to a whole number although it is compared as a double: 2.7 becomes 2.0, not
    // 3.0.
    EXPECT_EQ(main->spacing(), 2.0);
    EXPECT_STREQ(main->imageLib().asChar(), "Icons");
    EXPECT_STREQ(main->defaultItem().asChar(), "move");
    EXPECT_STREQ(main->backgroundImage().asChar(), "bg");
    EXPECT_EQ(main->backgroundOffset(), vxLinear::Vector2(1, 2));

    // Plain, pull-out, plain: in file order.
    ASSERT_EQ(main->items().size(), 3);
    // static_cast checks nothing, so the size assertion has to come first, and the itemType
    // assertions precede any use of members particular to one kind.
    auto move = static_cast<akRES::ToolBarItem*>(main->items()[0].get());
    auto more = static_cast<akRES::ToolBarPulloutItem*>(main->items()[1].get());
    auto last = static_cast<akRES::ToolBarItem*>(main->items()[2].get());
    ASSERT_EQ(move->itemType(), akRES::kToolBarItem);
    ASSERT_EQ(more->itemType(), akRES::kToolBarPulloutItem);
    ASSERT_EQ(last->itemType(), akRES::kToolBarItem);
    EXPECT_STREQ(move->name().asChar(), "move");
    EXPECT_STREQ(move->command().asChar(), "doMove");
    // The file gives priority as the text "3"; numeric text is converted.
    EXPECT_EQ(move->priority(), 3);
    // An image set given by name resolves to the very object held by the library, so the
    // references are compared. The pull-out item below shows the other form, an ImageSet built in
    // place.
    EXPECT_EQ(move->imageSet(), library->imageSets().find("Move")->second);
    EXPECT_STREQ(more->imageSet()->name().asChar(), "Own");
    EXPECT_STREQ(more->affordanceImageSet().asChar(), "Arrow");
    EXPECT_EQ(more->affordanceOffset(), vxLinear::Vector2(4, 5));
    EXPECT_FALSE(more->radioMode());  // 1 is no boolean
    ASSERT_EQ(more->items().size(), 1);
    EXPECT_STREQ(more->items()[0]->name().asChar(), "inner");
    // A name that matches no image set leaves a null reference; the item itself is still kept.
    EXPECT_FALSE(last->imageSet());
    EXPECT_EQ(last->priority(), 0);  // beyond int range

    const auto plain = library->toolBars().find("Plain")->second;
    // "sideways" is not an orientation and falls back to horizontal. In the same tool bar, the
    // non-numeric spacing "x" ends up as 0.
    EXPECT_EQ(plain->orientation(), akRES::ToolBar::kHorizontal);
    EXPECT_EQ(plain->coordinateSystem(), akRES::ToolBar::kBottomLeft);
    EXPECT_EQ(plain->spacing(), 0.0);
    // Without a coordinate system a tool bar is not top-left.
    EXPECT_EQ(library->toolBars().find("Bare")->second->coordinateSystem(), akRES::ToolBar::kBottomLeft);
}

// An element of the wrong kind is left out with a diagnostic, never kept as
// an empty slot.
TEST_F(LuaFileTest, SkipsArrayElementsOfTheWrongKind)
{
    std::string printed;
    auto library = parse(R"(
        ResourceLibrary
        {
            name = "L", type = "resource",
            ImageLibrary{ name="", Image{ name="a", file="a.png" }, ImageItem{ type="t", name="x" },
                          Image{ name="b", file="b.png" } },
            ImageSet{ name="S", ImageItem{ type="default", name="a" }, Image{ name="c", file="c.png" } },
            ToolBar{ name="T", ToolBarItem{ name="one" }, Cursor{ name="c", hotspot={} },
                     ToolBarPulloutItem{ name="two", ToolBarPulloutItem{ name="nested" }, ToolBarItem{ name="in" } },
                     ToolBarItem{ name="three" } },
        })",
                         &printed);
    ASSERT_TRUE(library);
    EXPECT_EQ(describe(*library), (std::vector<std::string>{"L|0", "||a|a.png|", "||b|b.png|"}));
    EXPECT_EQ(library->imageSets().find("S")->second->imageItems().size(), 1);
    const auto& items = library->toolBars().find("T")->second->items();
    // The tool bar lists four elements. The cursor in second place is dropped and the later ones
    // close up, so "two" is at index 1 and "three" at index 2.
    ASSERT_EQ(items.size(), 3);
    std::vector<std::string> names;
    for (const auto& item : items)
        names.push_back(item->name().asChar());
    EXPECT_EQ(names, (std::vector<std::string>{"one", "two", "three"}));
    const auto pullout = static_cast<akRES::ToolBarPulloutItem*>(items[1].get());
    // A pull-out item is accepted in a tool bar but not inside another pull-out, so "nested" is
    // dropped and "in" becomes the only child.
    ASSERT_EQ(pullout->items().size(), 1);
    EXPECT_STREQ(pullout->items()[0]->name().asChar(), "in");

    // Positions in the diagnostics count from 1 within the array as written in the file, not
    // within the shortened result: the ImageItem between images "a" and "b" is element 2.
    EXPECT_NE(printed.find("the images of image library \"\": element 2"), std::string::npos) << printed;
    EXPECT_NE(printed.find("the items of tool bar \"T\": element 2"), std::string::npos) << printed;
    EXPECT_NE(printed.find("the items of pull-out item \"two\": element 1"), std::string::npos) << printed;
}

// A resource file sees the prelude's constructors and nothing else.
TEST_F(LuaFileTest, FilesRunWithoutTheStandardLibraries)
{
    // The last two entries are natives that the prelude calls. They must be hidden from resource
    // files just like the standard functions, leaving only the constructors in reach.
    const char* names[] = {"io",          "os",
                           "require",     "dofile",
                           "loadfile",    "load",
                           "loadstring",  "debug",
                           "package",     "module",
                           "string",      "getfenv",
                           "setfenv",     "setmetatable",
                           "rawset",      "collectgarbage",
                           "newproxy",    "print",
                           "pairs",       "_G",
                           "createImage", "createResourceLibrary"};
    for (const char* name : names) {
        // The test result travels in the library name. For io the text is name = io == nil and
        // 'sandboxed' or 'open'; the comparison binds first, so a missing global gives 'sandboxed'
        // and an existing one 'open'.
        auto library = parse(std::string("ResourceLibrary{ name = ") + name + " == nil and 'sandboxed' or 'open' }");
        ASSERT_TRUE(library) << name;
        EXPECT_STREQ(library->name().asChar(), "sandboxed") << name;
    }
}

// The prelude has the base library's harmless functions and the natives,
// but nothing that reaches files, processes or the interpreter.
TEST(LuaParser, ThePreludeRunsWithoutUnsafeFunctions)
{
    vxTest::ScratchFolder scratch;
    // The fake image IO is rooted at res, and the prelude is looked up below it as
    // Resources/Resources.lua, so this one takes the place of the packaged prelude.
    std::filesystem::create_directories(scratch.at("res/Resources"));
    // The probes run once, while the prelude loads. unsafe takes the first forbidden name that
    // exists, so a single one yields "open"; usable is a chain of ands, so a single missing
    // function makes it nil and the name is never "closed". ResourceLibrary then reports the
    // outcome through the library's name.
    scratch.writeText("res/Resources/Resources.lua", R"(
        local unsafe = io or os or require or dofile or loadfile or load or loadstring or debug or package
                       or getfenv or setfenv or getmetatable or setmetatable or collectgarbage or newproxy
                       or print or coroutine or string or _G
        local usable = assert and error and ipairs and pairs and next and type and tostring and tonumber
                       and rawget and rawset and select and unpack and createImage
        function ResourceLibrary(t)
            return createResourceLibrary({ ResourceLibrary = (unsafe and "open") or (usable and "closed") })
        end)");
    scratch.writeText("file.lua", "ResourceLibrary{}");
    restest::FakeImageIO io(scratch.at("res"));
    akRES::Loader loader(&io);
    restest::InstalledLoader installed(loader);
    auto library = akRES::parseLuaFile(vxOS::Filename(scratch.path("file.lua")));
    ASSERT_TRUE(library);
    EXPECT_STREQ(library->name().asChar(), "closed");
}

TEST_F(LuaFileTest, RefusesPrecompiledChunks)
{
    // The source is valid and would make a library named 'bin', so a null result can only come
    // from refusing its compiled form.
    lua_State* L = luaL_newstate();
    ASSERT_EQ(luaL_loadstring(L, "ResourceLibrary{ name='bin', type='resource' }"), 0);
    std::string chunk;
    // lua_dump writes the function on top of the stack and may call the writer several times, so
    // the pieces are appended. The lambda captures nothing, as a C callback requires, and gets the
    // string through its last argument.
    lua_dump(
        L,
        [](lua_State*, const void* bytes, size_t size, void* out) {
            // The length is passed because bytecode contains NUL bytes; returning 0 below tells
            // Lua to go on.
            static_cast<std::string*>(out)->append(static_cast<const char*>(bytes), size);
            return 0;
        },
        &chunk);
    lua_close(L);

    std::string printed;
    EXPECT_FALSE(parse(chunk, &printed));
    EXPECT_NE(printed.find("precompiled"), std::string::npos) << printed;
}

// Every failure prints its reason; a file that fails before it made a
// library gives none.
TEST_F(LuaFileTest, FailuresGiveNoLibrary)
{
    // The inputs fail at different stages: an unfinished table fails to compile, misplaced or
    // malformed arguments are rejected by constructors, and the last three run out of a resource.
    // Doubling a string 40 times asks for 2^40 bytes, and the image set that contains itself has
    // no bottom to its nesting.
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"ResourceLibrary{ name = ", "file.lua:1:"},
        {"ResourceLibrary('x')", "ResourceLibrary takes a table"},
        {"ResourceLibrary{ name='x', 5 }", "element 1 is not made by a constructor"},
        {"ResourceLibrary{ name='x', Image{ name='a' } }", "Image cannot be placed directly in it"},
        {"ResourceLibrary{ name='x', CursorLibrary{ name='c', Cursor{ name='a' } } }",
         "the hotspot of cursor \"a\" is not a table"},
        {"while true do end", "stopped after"},
        {"local s = 'x' for i = 1, 40 do s = s .. s end", "not enough memory"},
        {"local t = ImageSet{ name='s' } t[1] = t ResourceLibrary{ name='x', t }", "stack overflow"},
    };
    for (const Case& c : cases) {
        std::string printed;
        EXPECT_FALSE(parse(c.text, &printed)) << c.text;
        // rfind with position 0 can match only at the very start, so this also checks that nothing
        // was printed before the failure message.
        EXPECT_EQ(printed.rfind("Lua parse failed: ", 0), 0u) << printed;
        EXPECT_NE(printed.find(c.message), std::string::npos) << c.text << "\n" << printed;
    }
}

// Reading goes on past a failure: what the file made before it failed is
// the result, and a file that makes no library gives none without a word.
TEST_F(LuaFileTest, FailuresKeepWhatTheFileMadeBefore)
{
    std::string printed;
    const vx::Reference<Library> library = parse("ResourceLibrary{ name='x' }\nlocal late = nil; late()", &printed);
    ASSERT_TRUE(library) << printed;
    EXPECT_STREQ(library->name().asChar(), "x");
    EXPECT_EQ(printed.rfind("Lua parse failed: ", 0), 0u) << printed;
    EXPECT_NE(printed.find("file.lua:2: attempt to call local 'late'"), std::string::npos) << printed;

    // A table that is never passed to a constructor makes no library. It is not an error either,
    // so the output must be completely empty.
    EXPECT_FALSE(parse("local t = { name = 'x' }", &printed));
    EXPECT_EQ(printed, "");
}

TEST(LuaParser, TheFileRunsAfterAFailedPrelude)
{
    vxTest::ScratchFolder scratch;
    std::filesystem::create_directories(scratch.at("Resources"));
    // Both files are broken on purpose. The resource file has a syntax error, which needs no
    // constructor to show itself, so its own message proves that it was still tried after the
    // prelude failed.
    scratch.writeText("Resources/Resources.lua", "error('broken prelude')");
    scratch.writeText("file.lua", "this is not Lua");
    restest::FakeImageIO io(scratch.at(""));
    akRES::Loader loader{&io};
    restest::InstalledLoader installed{loader};
    testing::internal::CaptureStdout();
    EXPECT_FALSE(akRES::parseLuaFile(vxOS::Filename(restest::wide(scratch.at("file.lua")))));
    const std::string printed = testing::internal::GetCapturedStdout();
    const auto prelude = printed.find("Lua parse failed: ");
    ASSERT_NE(prelude, std::string::npos) << printed;
    EXPECT_NE(printed.find("broken prelude"), std::string::npos) << printed;
    // Searching from one past the first match demands a second, separate failure message.
    EXPECT_NE(printed.find("Lua parse failed: ", prelude + 1), std::string::npos) << printed;
    EXPECT_NE(printed.find("file.lua:1:"), std::string::npos) << printed;
}

TEST_F(LuaFileTest, AMissingFilePrintsWhyItCannotBeOpened)
{
    std::string printed;
    const std::string path = scratch.at("none.lua");
    EXPECT_FALSE(parseFile(path, &printed));
    // Comparing the whole output, not a fragment, shows that the reason is printed once and that
    // the prelude adds nothing of its own.
    EXPECT_EQ(printed, "Lua parse failed: cannot open " + path + ": No such file or directory\n");
}

// Native work counts against the cap as Lua instructions do: a few
// instructions that have the natives copy a long name many times stop the
// file.
TEST_F(LuaFileTest, StopsFilesThatMakeNativeFunctionsWorkWithoutEnd)
{
    // Twenty doublings make a name of 2^20 = 1,048,576 bytes, and 200 items each take it, about
    // 200 MiB of text handled by natives for only a few hundred turns of Lua loops.
    std::string printed;
    EXPECT_FALSE(parse(R"(
        local name = "x"
        for i = 1, 20 do name = name .. name end
        local items = { name = "big" }
        for i = 1, 200 do items[i] = ImageItem{ type = "default", name = name } end
        ResourceLibrary{ name = "x", ImageSet(items) })",
                       &printed));
    EXPECT_NE(printed.find("stopped after"), std::string::npos) << printed;
}

// Texts that cost far more than their size: the steps alone would let each
// run for minutes or hours.
std::string andChain(int operands)
{
    // Builds one long expression: three operands give "return a and a and a". The count includes
    // the first a, so 1 or less leaves just "return a".
    std::string text = "local a = true\nreturn a";
    for (int i = 1; i < operands; ++i)
        text += " and a";
    return text;
}
// Leaves a local s of 2^20 bytes, made by 20 doublings. The text ends in a line break so that a
// test can append statements that use s in the same chunk.
const char* const kMegabyte = "local s = 'x' for i = 1, 20 do s = s .. s end\n";

// Each cap stops the file with a message naming it.
TEST_F(LuaFileTest, LimitsStopHostileFilesAndNameThem)
{
    // Starts from the default limits and lets the callback change only what a case is about, so
    // the other caps stay at their normal values.
    auto limits = [](auto set) {
        akRES::LuaLimits limits;
        set(limits);
        return limits;
    };
    const auto fewSteps = limits([](auto& l) { l.steps = 1000; });
    // 2 << 20 is 2,097,152, the byte count that the expected memory message spells out.
    const auto littleMemory = limits([](auto& l) { l.memoryBytes = 2u << 20; });
    // The prelude is held to the caps too.
    const auto preludeBytes = std::filesystem::file_size(restest::packagedPrelude());
    // Setting the cap to the prelude's exact size lets the prelude through, while a file of
    // preludeBytes + 1 spaces is one byte too long.
    const auto smallFiles = limits([&](auto& l) { l.fileBytes = preludeBytes; });
    // A short deadline, and enough steps that they would not stop the file first.
    const auto briefly = limits([](auto& l) {
        l.seconds = 0.05;
        l.steps = 1'000'000;
    });
    // In the comparing case, t is s plus one letter, so the strings differ only after a full
    // megabyte and each comparison has to cross it. The joining case copies that megabyte on each
    // turn. Both use few instructions per turn, so the deadline has to stop them, not the step
    // count.
    struct Case {
        const char* name;
        akRES::LuaLimits limits;
        std::string text;
        std::string message;
    } cases[] = {
        {"steps", fewSteps, "while true do end", "file.lua: stopped after 1000 steps;"},
        {"memory", littleMemory, "local s = 'x' for i = 1, 40 do s = s .. s end",
         "file.lua: not enough memory; a resource file may use no more than 2097152 bytes"},
        {"size", smallFiles, std::string(preludeBytes + 1, ' '),
         "file.lua is larger than the " + std::to_string(preludeBytes) + " bytes a resource file may have"},
        {"compiling", briefly, andChain(50'000), "file.lua: stopped after 0.05 seconds;"},
        {"comparing", briefly, std::string(kMegabyte) + "local t = s .. 'y' while true do local _ = s < t end",
         "file.lua: stopped after 0.05 seconds;"},
        {"joining", briefly, std::string(kMegabyte) + "while true do local _ = s .. 'y' end",
         "file.lua: stopped after 0.05 seconds;"},
    };
    for (const Case& c : cases) {
        std::string printed;
        EXPECT_FALSE(parse(c.text, &printed, c.limits)) << c.name;
        EXPECT_EQ(printed.rfind("Lua parse failed: ", 0), 0u) << printed;
        EXPECT_NE(printed.find(c.message), std::string::npos) << c.name << "\n" << printed;
    }
}

TEST(LuaParser, NeedsTheLoaderForThePrelude)
{
    // An empty CallInfo stands in for a host that has set up no loader.
    akSupport::CallInfo empty;
    // The callback refers to the local variable empty, so it must be removed before this test
    // returns. The checks in between use EXPECT rather than ASSERT, so that a failed one still
    // reaches the reset at the end.
    akSupport::setCallInfoFunc([&empty]() -> akSupport::CallInfo& { return empty; });
    testing::internal::CaptureStdout();
    EXPECT_FALSE(akRES::parseLuaFile(vxOS::Filename(L"/nonexistent.lua")));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("no resource loader"), std::string::npos);
    akSupport::setCallInfoFunc(nullptr);
}

}  // namespace
