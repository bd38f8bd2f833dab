/*
 * Pins down the behaviour of the narrow string class: construction, searching, byte order,
 * hashing, editing, assignment and printf-style formatting. The length of the text is kept apart
 * from its NUL, so embedded NULs count in copies, comparisons and hashes. Other rules that recur
 * are that null pointers act as empty text, that positions and counts past the end are tolerated
 * where tested, and that a failed format leaves the old content alone.
 */
#include "Components/Base/String/vxStringCString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>

namespace vxString {
namespace {

TEST(VxStringCString, Construction)
{
    CString null(static_cast<const char*>(nullptr));
    EXPECT_TRUE(null.isNull());
    EXPECT_TRUE(null.isEmpty());
    // last() is an index, 2 for abc. For an empty string it gives 0 rather than wrapping below
    // zero, so check isEmpty() before using it to reach a character.
    EXPECT_EQ(null.last(), 0u);
    EXPECT_TRUE(CString(nullptr, 4).isEmpty());

    EXPECT_EQ(CString("abcdef", 3), "abc");
    EXPECT_EQ(CString('x'), "x");
    EXPECT_EQ(CString(3u, 'z'), "zzz");
    EXPECT_EQ(CString("abc").last(), 2u);
    EXPECT_EQ(CString("abc").first(), 0u);

    // Embedded NULs are part of the text and survive copying.
    CString embedded("a\0b", 3);
    CString copy(embedded);
    EXPECT_EQ(copy.length(), 3u);
    EXPECT_TRUE(equal(copy, embedded));
    EXPECT_FALSE(equal(copy, CString("a")));
    // The comparison with a C string takes in the full length of the left side, so it does not
    // stop at the embedded NUL.
    EXPECT_FALSE(copy == "a");
}

TEST(VxStringCString, FindAndRfind)
{
    CString empty;
    // A start past the end, npos included, must give npos and not read outside the empty text.
    for (String::size_type from : {0u, 5u, CString::npos}) {
        EXPECT_EQ(empty.find('a', from), CString::npos);
        EXPECT_EQ(empty.rfind('a', from), CString::npos);
    }
    CString s("abcabc");
    EXPECT_EQ(s.find('b'), 1u);
    EXPECT_EQ(s.find('b', 2), 4u);
    EXPECT_EQ(s.find('b', 99), CString::npos);
    EXPECT_EQ(s.rfind('a', CString::npos), 3u);
    // The search runs backwards from index 2, so the a at 3 is out of reach and the one at 0 is
    // found.
    EXPECT_EQ(s.rfind('a', 2), 0u);
    EXPECT_EQ(s.find('x'), CString::npos);
}

TEST(VxStringCString, CompareIsOnUnsignedBytes)
{
    struct Case {
        const char* a;
        const char* b;
        int order;
    };
    const Case cases[] = {
        {"ab", "abc", -1}, {"abc", "ab", 1}, {"abd", "abc", 1}, {"", "", 0},
        {"abc", "abc", 0}, {"\xE9", "z", 1}, {"", "a", -1},
    };
    for (const Case& c : cases) {
        int order = CString(c.a).compare(CString(c.b));
        // Only the sign of compare() is tested, so its result is reduced to -1, 0 or 1. The byte
        // E9 is 233 unsigned and sorts after z, which is 122; as a signed char it would be
        // negative and sort first.
        EXPECT_EQ((order > 0) - (order < 0), c.order) << c.a << " / " << c.b;
        EXPECT_EQ(less(c.a, c.b), c.order < 0) << c.a << " / " << c.b;
        EXPECT_EQ(greater(c.a, c.b), c.order > 0) << c.a << " / " << c.b;
    }
    EXPECT_TRUE(vx::less<CString>()("ab", "abc"));
    EXPECT_TRUE(vx::equal_to<CString>()("ab", "ab"));
}

TEST(VxStringCString, HashIsTheByteHashOfTheText)
{
    // The bytes after the NUL enter the hash too, which keeps it in step with an equality that
    // compares them.
    CString key("a\0bc", 4);
    EXPECT_EQ(vx::hash<CString>()(key), vx::hashfunction("a\0bc", 4));
    EXPECT_EQ(vx::hash<CString>()(CString(key)), vx::hash<CString>()(key));
}

TEST(VxStringCString, EditingOperations)
{
    CString s("hello world");
    // The count is cut to what is left: from index 5 of 11 characters only 6 can go.
    s.erase(5, 100);
    EXPECT_EQ(s, "hello");
    s.erase(0, 1);
    EXPECT_EQ(s, "ello");
    CString empty;
    empty.erase(0, 3);
    EXPECT_TRUE(empty.isEmpty());

    EXPECT_EQ(CString("abcdef").substr(2, 3), "cde");
    EXPECT_EQ(CString("abcdef").substr(4), "ef");
    EXPECT_EQ(CString("abc").substr(3), "");

    CString upper("abc1\xE9z");
    upper.toUpperCase();
    // Only the ASCII letters change; the byte E9 stays as it is.
    EXPECT_EQ(upper, "ABC1\xE9Z");

    CString joined = CString("ab") + "cd";
    joined += CString("e");
    joined.append("f").append('g');
    EXPECT_EQ(joined, "abcdefg");
    // The source is the string's own buffer, which may move as it grows, so the old text has to be
    // copied correctly even then.
    joined.append(joined);
    EXPECT_EQ(joined, "abcdefgabcdefg");
}

TEST(VxStringCString, AssignmentFromOwnBufferAndSelf)
{
    CString s("abcdef");
    // The source points into the buffer being overwritten.
    s.assign(s.asChar() + 2);
    EXPECT_EQ(s, "cdef");
    s.assign(nullptr);
    EXPECT_TRUE(s.isEmpty());

    CString t("xyz");
    CString& alias = t;
    t = alias;
    EXPECT_EQ(t, "xyz");
    t = CString("a\0b", 3);
    EXPECT_EQ(t.length(), 3u);
}

// The engine's vectors move their elements bytewise.
TEST(VxStringCString, SurvivesABytewiseMove)
{
    alignas(CString) unsigned char first[sizeof(CString)];
    alignas(CString) unsigned char second[sizeof(CString)];
    new (first) CString("short");
    // After the copy only the object in second counts as alive. The one in first is not destroyed,
    // since that would release the same text twice.
    std::memcpy(second, first, sizeof(CString));
    auto* moved = std::launder(reinterpret_cast<CString*>(second));
    EXPECT_EQ(*moved, "short");
    // Growing past the old capacity makes the string replace its storage at the new address, which
    // would fail if it held a pointer into its former self.
    moved->append(" and now longer than any small buffer");
    EXPECT_EQ(*moved, "short and now longer than any small buffer");
    moved->~CString();
}

TEST(VxStringCString, FormatGrowsItsBuffer)
{
    CString s;
    EXPECT_EQ(s.format("%d-%s", 42, "x"), 4);
    EXPECT_EQ(s, "42-x");

    // 255 characters fill the first buffer exactly, which counts as not
    // fitting; both take the second, 1280-character buffer.
    for (size_t n : {255u, 300u, 1279u, 5000u}) {
        std::string text(n, 'q');
        EXPECT_EQ(s.format("%s", text.c_str()), static_cast<int>(n));
        EXPECT_EQ(std::string(s.asChar()), text);
    }
}

TEST(VxStringCString, FailedOrEmptyFormatKeepsTheContent)
{
    CString s("kept");
    // An empty result is reported as -1, just like a failure, so a caller cannot format a string
    // to empty.
    EXPECT_EQ(s.format("%s", ""), -1);
    EXPECT_EQ(s, "kept");

    // The C locale cannot format this wide text; the failure is reported at
    // once rather than by growing the buffer to its largest length.
    EXPECT_EQ(s.format("%ls %s", L"\u00E9", std::string(2000, 'a').c_str()), -1);
    EXPECT_EQ(s, "kept");
    EXPECT_EQ(s.format(nullptr), -1);
}

}  // namespace
}  // namespace vxString
