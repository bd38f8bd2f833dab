/*
 * Tests Filename, which brings a path into canonical form when it is set and cuts it into
 * directory, base name, trunk and suffix. Runs of separators collapse, a trailing one goes, and
 * "/../" removes the component before it. These steps work on the text, so links on disk play no
 * part in them; makeDir is the call here that touches the disk. Much of the behaviour is laid down
 * in tables of input and expected result.
 */
#include "Components/Base/OS/vxOSFilename.h"
#include "Components/Base/OS/vxOSTemp.h"
#include "Components/Base/vxBaseTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

using vxOS::Filename;
using vxString::IString;
using vxTest::utf8;

std::string canonical(const char* text)
{
    return utf8(Filename(IString(text, vxString::UTF8)).fullname());
}

TEST(Filename, CanonicalForms)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    // A ".." is resolved when a separator follows it, so "a/b/.." stays, and so does "a/b/../"
    // once its last slash is dropped. Removal repeats: "x/y/../../z" becomes "x/../z" and then
    // "z". In "a/../../x" the first ".." uses up a, and the second has nothing left to remove and
    // stays.
    const Case cases[] = {
        {"", ""},
        {"/", "/"},
        {"//", "/"},
        {"a//b///c/", "a/b/c"},
        {"a//b", "a/b"},
        {"//a", "/a"},
        {"a/", "a"},
        {"a///", "a"},
        {"./a", "./a"},
        {"a/./b", "a/./b"},
        {"a/b/c/../d", "a/b/d"},
        {"a/b/../c", "a/c"},
        {"/a/../b", "/b"},
        {"a/../b", "b"},
        {"x/y/../../z", "z"},
        {"a/../../x", "../x"},
        {"./../x", "../x"},
        {"../a/../b", "../b"},
        {"../../x", "../../x"},
        {"../../a/../b", "../../a/../b"},
        {"a/b/..", "a/b/.."},
        {"a/b/../", "a/b/.."},
        {"..", ".."},
        {"../..", "../.."},
        {"../../", "../.."},
        {"a/../", "a/.."},
        // A "." is no component of its own: "/../" climbs past it.
        {"a/./../x", "x"},
        {"a/b/./../x", "a/x"},
        {"a/././../x", "x"},
        {".././../x", "../../x"},
        {"a/./b/../x", "a/./x"},
        // The root has no parent.
        {"/../x", "/x"},
        {"/../../x", "/x"},
        {"/./../x", "/x"},
        {"/a/../../x", "/x"},
        {"/a/../", "/a/.."},
        {"/..", "/.."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(canonical(c.text), c.expected) << '"' << c.text << '"';
}

TEST(Filename, StaticRoutinesTakeEitherSeparator)
{
    IString result;
    // The doubled separator collapses and the last one goes, leaving a\b\.\..\c; the climb then
    // passes the "." and removes b.
    Filename::canonicalize(IString(L"a\\\\b\\.\\..\\c\\"), L'\\', result);
    EXPECT_EQ(utf8(result), "a\\c");

    IString text(L"x/y/../z");
    Filename::removeSlashDotDotSlash(text, L'/');
    EXPECT_EQ(utf8(text), "x/z");

    // Without collapsing first, an empty component names nothing either, and
    // a trailing separator stays.
    IString uncollapsed(L"a//../b");
    // The climb passes the empty component and removes a as well, which leaves b.
    Filename::removeSlashDotDotSlash(uncollapsed, L'/');
    EXPECT_EQ(utf8(uncollapsed), "b");
    IString trailing(L"x/y/../");
    Filename::removeSlashDotDotSlash(trailing, L'/');
    EXPECT_EQ(utf8(trailing), "x/");
}

TEST(Filename, JoinsDirectoryAndName)
{
    struct Case {
        const wchar_t* directory;
        const wchar_t* name;
        const char* expected;
    };
    // The joined text is made canonical, so "a/b" with "../c" gives "a/c", and doubled slashes
    // collapse. An empty part adds no separator: "" with "name" must not become "/name", which
    // would be a path from the root.
    const Case cases[] = {
        {L"dir/", L"file.txt", "dir/file.txt"},
        {L"dir", L"file.txt", "dir/file.txt"},
        {L"", L"", ""},
        {L"/", L"x", "/x"},
        {L"dir", L"", "dir"},
        {L"", L"name", "name"},
        {L"a/b", L"../c", "a/c"},
        {L"a/b/", L"/c", "a/b/c"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8(Filename::join(IString(c.directory), IString(c.name))), c.expected);
        EXPECT_EQ(utf8(Filename(IString(c.directory), IString(c.name)).fullname()), c.expected);
    }
}

TEST(Filename, TakesPathsApart)
{
    struct Case {
        const char* path;
        const char* dirname;
        const char* basename;
        const char* trunk;
        const char* suffix;
    };
    // The last dot of the base name divides trunk from suffix, and a leading dot counts too:
    // ".hidden" has an empty trunk, and ".." splits into "." and nothing. A file directly under
    // the root keeps "/" as its directory, which sets it apart from a bare name with none.
    const Case cases[] = {
        {"/usr/lib/libz.so.1", "/usr/lib", "libz.so.1", "libz.so", "1"},
        {"file", "", "file", "file", ""},
        {"/profile.d", "/", "profile.d", "profile", "d"},
        {"dir/.hidden", "dir", ".hidden", "", "hidden"},
        {"dir/name.", "dir", "name.", "name", ""},
        {"/", "/", "", "", ""},
        {"", "", "", "", ""},
        {"a/.", "a", ".", "", ""},
        {"a/b/..", "a/b", "..", ".", ""},
        {"caf\xc3\xa9/na\xc3\xafve.t\xc3\xa9", "caf\xc3\xa9", "na\xc3\xafve.t\xc3\xa9", "na\xc3\xafve", "t\xc3\xa9"},
    };
    for (const Case& c : cases) {
        Filename name(IString(c.path, vxString::UTF8));
        EXPECT_EQ(utf8(name.dirname()), c.dirname) << c.path;
        EXPECT_EQ(utf8(name.basename()), c.basename) << c.path;
        EXPECT_EQ(utf8(name.baseTrunk()), c.trunk) << c.path;
        EXPECT_EQ(utf8(name.baseSuffix()), c.suffix) << c.path;
    }
}

TEST(Filename, AssignmentAndCopiesRecutTheParts)
{
    Filename name(IString(L"/a/b.c"));
    EXPECT_EQ(utf8(name.basename()), "b.c");
    // Assignment makes the text canonical as the constructor does, and the parts must follow the
    // new text rather than keep the old cuts.
    name = IString(L"x/y.z//");
    EXPECT_EQ(utf8(name.fullname()), "x/y.z");
    EXPECT_EQ(utf8(name.dirname()), "x");
    EXPECT_EQ(utf8(name.baseSuffix()), "z");

    Filename copy(name);
    name = IString(L"other");
    // The copy has parts of its own and does not change with the name it was made from.
    EXPECT_EQ(utf8(copy.basename()), "y.z");
    EXPECT_EQ(utf8(name.basename()), "other");

    copy = name;
    EXPECT_EQ(utf8(copy.baseTrunk()), "other");
}

TEST(Filename, MakeDirCreatesOneLevel)
{
    Filename scratch = vxOS::createTmpFilename();
    ASSERT_FALSE(scratch.fullname().isEmpty());
    // createTmpFilename leaves a file at the path; it has to go before a directory can take its
    // name.
    ASSERT_EQ(unlink(scratch.fullname().asUTF8()), 0);

    Filename nested(scratch.fullname(), IString(L"inner"));
    EXPECT_FALSE(nested.makeDir());  // its parent is missing
    EXPECT_TRUE(scratch.makeDir());
    EXPECT_FALSE(scratch.makeDir());  // already there
    EXPECT_TRUE(nested.makeDir());
    struct stat info;
    EXPECT_EQ(stat(nested.fullname().asUTF8(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // An empty name is refused like any other that cannot be made.
    EXPECT_FALSE(Filename().makeDir());

    // rmdir takes empty directories only, so the inner one goes first.
    rmdir(nested.fullname().asUTF8());
    rmdir(scratch.fullname().asUTF8());
}

}  // namespace
