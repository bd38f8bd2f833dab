/*
 * Exercises the wide string class that converts from and to multibyte text. Text comes in through
 * a constructor, assign or format and is held as wide characters; the narrow forms are produced on
 * request and kept in a cache inside the string. A pointer from asUTF8 or asMultibyte therefore
 * belongs to the string and must not be used after the text changes. The exact flag reports
 * replaced characters, also when the answer comes from the cache.
 */
#include "Components/Base/String/vxStringIString.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace vxString {
namespace {

// The compiler's UTF-8 encoding is the reference for the multibyte forms.
const char* const kUTF8Text = reinterpret_cast<const char*>(u8"\u00E9\u6F22\U0001F600");
const wchar_t* const kWideText = L"\u00E9\u6F22\U0001F600";

TEST(VxStringIString, ConvertsNonASCIITextBothWays)
{
    for (Encoding encoding : {Locale, UTF8}) {
        bool exact = false;
        IString s(kUTF8Text, encoding, &exact);
        EXPECT_TRUE(exact);
        EXPECT_STREQ(s.asWChar(), kWideText);
        EXPECT_STREQ(s.asMultibyte(encoding, &exact), kUTF8Text);
        EXPECT_TRUE(exact);
    }
    IString fromCString(CString(kUTF8Text), UTF8);
    EXPECT_EQ(fromCString, IString(kWideText));
    // The store size includes the NUL: 2 + 3 + 4 bytes for the characters and 1 more.
    EXPECT_EQ(IString(kWideText).asUTF8StoreSize(), 10u);
}

TEST(VxStringIString, InexactConversionsAreReported)
{
    bool exact = true;
    IString s("a\xFF"
              "b",
              Locale, &exact);
    EXPECT_FALSE(exact);
    EXPECT_STREQ(s.asWChar(), L"a?b");

    IString unencodable(L"\u00E9");
    // The value lies past the last code point, so it cannot be written as a character in the
    // literal and has no UTF-8 form.
    unencodable.append(static_cast<wchar_t>(0x110000));
    exact = true;
    EXPECT_STREQ(unencodable.asUTF8(&exact), "\xC3\xA9?");
    EXPECT_FALSE(exact);
    // Answered from the cache, which remembers the exactness.
    exact = true;
    unencodable.asUTF8(&exact);
    EXPECT_FALSE(exact);

    exact = false;
    // A null source counts as an exact empty text here, unlike in UTF8toWCS.
    EXPECT_TRUE(IString(static_cast<const char*>(nullptr), UTF8, &exact).isEmpty());
    EXPECT_TRUE(exact);
}

TEST(VxStringIString, ByteOrderMarkIsDropped)
{
    bool exact = false;
    EXPECT_EQ(IString("\xEF\xBB\xBF"
                      "ab",
                      UTF8, &exact),
              IString(L"ab"));
    EXPECT_TRUE(exact);

    exact = true;
    // A text that consists of the mark alone comes out empty and is reported as inexact, whereas
    // the mark before other text leaves the flag true.
    IString onlyMark("\xEF\xBB\xBF", UTF8, &exact);
    EXPECT_TRUE(onlyMark.isEmpty());
    EXPECT_FALSE(exact);

    // Assigning converts into a fresh string, so nothing of the old text stays.
    IString s(L"old");
    s.assign("\xEF\xBB\xBF", UTF8, &exact);
    EXPECT_TRUE(s.isEmpty());
    s.assign(CString("new"), Locale);
    EXPECT_EQ(s, IString(L"new"));
}

// Texts longer than a small-string buffer, so that a rebuilt cache has a new
// address.
TEST(VxStringIString, CacheIsRebuiltOnlyAfterAChange)
{
    IString s(L"/a/long/path/\u00E9/name.txt");
    const char* first = s.asUTF8();
    // With nothing changed in between, the same address must come back; the UTF-8 request through
    // asMultibyte shares that cache.
    EXPECT_EQ(s.asUTF8(), first);
    EXPECT_EQ(s.asMultibyte(UTF8), first);
    EXPECT_STREQ(first, "/a/long/path/\xC3\xA9/name.txt");

    // The write goes through the reference that operator[] returns, so the string has to give up
    // its cache when it hands the reference out. The pointer in first must not be used from here
    // on.
    s[1] = L'b';
    EXPECT_STREQ(s.asUTF8(), "/b/long/path/\xC3\xA9/name.txt");
    s.append(L'!');
    EXPECT_STREQ(s.asMultibyte(Locale), "/b/long/path/\xC3\xA9/name.txt!");

    // The copy belongs to the caller, is independent of the cache and has to be released with
    // std::free.
    char* copy = s.copyAsMultibyte(UTF8);
    EXPECT_STREQ(copy, "/b/long/path/\xC3\xA9/name.txt!");
    std::free(copy);
}

TEST(VxStringIString, TextEndsAtTheFirstNul)
{
    IString s(L"abc");
    s[1] = 0;
    EXPECT_EQ(s.length(), 3u);
    // The string now holds a, NUL, c. Copy construction, substr and + read it as a C string and
    // keep just the a, while assignment takes all 3 characters.
    EXPECT_EQ(IString(s).length(), 1u);
    EXPECT_EQ(s.substr(0).length(), 1u);
    EXPECT_EQ((s + IString(L"x")), IString(L"ax"));
    EXPECT_STREQ(s.asUTF8(), "a");
    IString assigned;
    assigned = s;  // by length
    EXPECT_EQ(assigned.length(), 3u);
}

TEST(VxStringIString, EditingOperations)
{
    struct Case {
        const wchar_t* text;
        const wchar_t* stripped;
    };
    // Only trailing characters are stripped: the slash inside a/b and the leading one in /a stay,
    // but a text made of nothing else becomes empty.
    const Case cases[] = {{L"a/b//", L"a/b"}, {L"///", L""}, {L"a/b", L"a/b"}, {L"/a", L"/a"}};
    for (const Case& c : cases) {
        IString s(c.text);
        s.strip(L'/');
        EXPECT_STREQ(s.asWChar(), c.stripped) << c.text;
    }

    IString s(L"bd");
    s.insert(1, L'c');
    s.prepend(L'a');
    EXPECT_STREQ(s.asWChar(), L"abcd");
    // Takes a position and a count: abcd loses b and c, and appending e gives ade.
    s.remove(1, 2).append(L'e');
    EXPECT_STREQ(s.asWChar(), L"ade");
    // The count is cut to the characters that are left.
    s.erase(1, 99);
    EXPECT_STREQ(s.asWChar(), L"a");
    IString empty;
    empty.erase(0, 1);
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_STREQ(IString(L"abcdef").substr(1, 3).asWChar(), L"bcd");
}

TEST(VxStringIString, Searching)
{
    IString s(L"abcabc");
    EXPECT_EQ(s.find(IString(L"ca")), 2u);
    EXPECT_EQ(s.find(IString(L"bc"), 2), 4u);
    EXPECT_EQ(s.find(IString(L"x")), IString::npos);
    // An empty pattern is not found, unlike with std::wstring, where it matches at position 0.
    EXPECT_EQ(s.find(IString()), IString::npos);
    EXPECT_EQ(IString().find(IString(L"a")), IString::npos);
    // The second argument is where the search starts, so the c at 2 is passed over.
    EXPECT_EQ(s.find(L'c', 3), 5u);
    EXPECT_EQ(s.rfind(L'a'), 3u);
    EXPECT_EQ(IString().rfind(L'a'), IString::npos);
}

TEST(VxStringIString, Ordering)
{
    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        int order;
    };
    const Case cases[] = {
        {L"ab", L"abc", -1},
        {L"abd", L"abc", 1},
        {L"", L"", 0},
        {L"\u6F22", L"z", 1},
    };
    for (const Case& c : cases) {
        int order = IString(c.a).compare(IString(c.b));
        // Only the sign of compare() counts, so it is reduced to -1, 0 or 1 before the check.
        EXPECT_EQ((order > 0) - (order < 0), c.order);
        EXPECT_EQ(IString(c.a) < IString(c.b), c.order < 0);
        EXPECT_EQ(IString(c.a) == IString(c.b), c.order == 0);
    }
    // A character beyond the valid range still orders above every valid one.
    IString high(static_cast<wchar_t>(-1));
    // The wchar_t made from -1 must not compare as a negative number, or it would sort before
    // everything else.
    EXPECT_TRUE(IString(L"\U0010FFFF") < high);
}

TEST(VxStringIString, SurvivesABytewiseMove)
{
    alignas(IString) unsigned char first[sizeof(IString)];
    alignas(IString) unsigned char second[sizeof(IString)];
    new (first) IString(L"text");
    std::memcpy(second, first, sizeof(IString));
    auto* moved = std::launder(reinterpret_cast<IString*>(second));
    // The narrow form is first asked for after the move, so the cache has to work at the new
    // address as well. The object left in first is not destroyed, because its bytes now live on in
    // second.
    EXPECT_STREQ(moved->asUTF8(), "text");
    moved->~IString();
}

// The process runs in the C locale, where the C library's wide formatter
// refuses non-ASCII narrow text.
TEST(VxStringIString, FormatsNonASCIITextInTheCLocale)
{
    IString s;
    // The result counts wide characters and not bytes: 3 from the narrow text, the slash, the
    // accented letter, the space and the digit make 7. Here %s takes narrow UTF-8 text and %S wide
    // text.
    EXPECT_EQ(s.format("%s/%S %d", kUTF8Text, L"\u00E9", 5), 7);
    EXPECT_STREQ(s.asWChar(), L"\u00E9\u6F22\U0001F600/\u00E9 5");
    EXPECT_STREQ(s.asUTF8(), "\xC3\xA9\xE6\xBC\xA2\xF0\x9F\x98\x80/\xC3\xA9 5");

    // A non-ASCII narrow format is read as UTF-8 too.
    EXPECT_EQ(s.format("\xC3\xA9=%s", "x"), 3);
    EXPECT_STREQ(s.asWChar(), L"\u00E9=x");

    for (size_t n : {255u, 300u}) {
        std::string text(n, 'q');
        EXPECT_EQ(s.format("%s", text.c_str()), static_cast<int>(n));
        EXPECT_EQ(s.length(), n);
    }
}

TEST(VxStringIString, FailedOrEmptyFormatKeepsTheContent)
{
    IString s(L"kept");
    EXPECT_EQ(s.format("%s", ""), -1);
    const char* malformed = "%y %s";
    // The long argument alone would outgrow a small buffer, so the bad conversion %y must still
    // end as a failure and not as a lack of room.
    EXPECT_EQ(s.format(malformed, std::string(2000, 'a').c_str()), -1);
    EXPECT_STREQ(s.asWChar(), L"kept");
}

}  // namespace
}  // namespace vxString
