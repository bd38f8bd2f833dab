/*
 * Exercises the conversions between narrow text, in the locale's multibyte form or in UTF-8, and
 * wide text. Called without a destination, they return the length needed, without the NUL; with
 * one, they write the text and its NUL. A result of 0 can mean an empty text or a refusal, such as
 * a destination that is too small. The optional exact flag tells whether characters were replaced
 * by question marks.
 */
#include "Components/Base/String/vxStringConvert.h"

#include <gtest/gtest.h>

#include <string>

namespace vxString {
namespace {

// The compiler's UTF-8 encoding of the same characters is the reference.
const char* const kUTF8 = reinterpret_cast<const char*>(u8"a\u00E9\u6F22\U0001F600");
// The four characters take 1, 2, 3 and 4 bytes in UTF-8, which makes the 10 bytes expected below.
// The count of 4 wide characters needs a wchar_t that holds a whole code point.
const wchar_t* const kWide = L"a\u00E9\u6F22\U0001F600";

TEST(VxStringConvert, RoundTripsNonASCIIText)
{
    bool exact = false;
    EXPECT_EQ(MBStoWCS(kUTF8, kToNul, nullptr, 0, &exact), 4u);
    EXPECT_TRUE(exact);
    wchar_t wide[5];
    EXPECT_EQ(MBStoWCS(kUTF8, kToNul, wide, 5, &exact), 4u);
    EXPECT_STREQ(wide, kWide);

    EXPECT_EQ(WCStoMBS(kWide, kToNul, nullptr, 0, &exact), 10u);
    char narrow[11];
    EXPECT_EQ(WCStoUTF8(kWide, kToNul, narrow, 11, &exact), 10u);
    EXPECT_TRUE(exact);
    EXPECT_STREQ(narrow, kUTF8);
}

TEST(VxStringConvert, DestinationMustHoldTheNul)
{
    wchar_t wide[4] = {L'x', L'x', L'x', L'x'};
    // Four characters and the NUL need five elements, so a destination of four is refused instead
    // of being filled with a shortened text.
    EXPECT_EQ(MBStoWCS(kUTF8, kToNul, wide, 4), 0u);
    char narrow[10];
    EXPECT_EQ(WCStoMBS(kWide, kToNul, narrow, 10), 0u);
}

TEST(VxStringConvert, InvalidBytesBecomeQuestionMarks)
{
    // A stray byte, then a sequence cut short by an ASCII byte.
    const char* text = "a\xFF"
                       "b\xE6\xBC"
                       "c";
    bool exact = true;
    // Each invalid byte gives its own question mark: a, one for FF, b, one each for E6 and BC,
    // then c, which makes 6.
    EXPECT_EQ(MBStoWCS(text, kToNul, nullptr, 0, &exact), 6u);
    EXPECT_FALSE(exact);
    wchar_t wide[7];
    // Set again to the opposite of the expected value, so that the check shows the call wrote it.
    exact = true;
    EXPECT_EQ(MBStoWCS(text, kToNul, wide, 7, &exact), 6u);
    EXPECT_FALSE(exact);
    EXPECT_STREQ(wide, L"a?b??c");
}

// Only the characters without a UTF-8 form are replaced; the others keep
// their full form.
TEST(VxStringConvert, UnencodableCharactersBecomeQuestionMarks)
{
    // The value 0x110000 lies just past the last code point and 0xD800 is a lone surrogate;
    // neither has a UTF-8 form.
    const wchar_t text[] = {L'\u00E9', static_cast<wchar_t>(0x110000), static_cast<wchar_t>(0xD800), L'\u6F22', 0};
    bool exact = true;
    // The length is 2 + 1 + 1 + 3 bytes, with one byte for each replaced character.
    EXPECT_EQ(WCStoMBS(text, kToNul, nullptr, 0, &exact), 7u);
    EXPECT_FALSE(exact);
    char narrow[8];
    exact = true;
    EXPECT_EQ(WCStoMBS(text, kToNul, narrow, 8, &exact), 7u);
    EXPECT_FALSE(exact);
    EXPECT_STREQ(narrow, "\xC3\xA9??\xE6\xBC\xA2");
}

TEST(VxStringConvert, GivenLengthMustCoverTheText)
{
    wchar_t wide[8];
    // A length that ends before the NUL is refused rather than used to cut the text short.
    EXPECT_EQ(MBStoWCS("abc", 2, wide, 8), 0u);
    EXPECT_EQ(MBStoWCS("abc", 3, wide, 8), 3u);
    EXPECT_EQ(MBStoWCS("abc", 7, wide, 8), 3u);  // the conversion runs to the NUL
    char narrow[8];
    EXPECT_EQ(WCStoMBS(L"abc", 2, narrow, 8), 0u);

    // An unterminated buffer with a short length is refused without reading on.
    const char unterminated[3] = {'a', 'b', 'c'};
    EXPECT_EQ(MBStoWCS(unterminated, 2, wide, 8), 0u);
}

TEST(VxStringConvert, NullAndEmptySources)
{
    bool exact = false;
    EXPECT_EQ(MBStoWCS(nullptr, kToNul, nullptr, 0, &exact), 0u);
    EXPECT_TRUE(exact);

    struct Case {
        const char* source;
        unsigned int length;
        bool exact;
    };
    // UTF8toWCS reports a null source as inexact, while MBStoWCS above calls it exact. A length of
    // 0 gives an exact, empty result although the source holds text.
    const Case cases[] = {{nullptr, kToNul, false}, {"", kToNul, true}, {"abc", 0, true}};
    for (const Case& c : cases) {
        exact = !c.exact;
        EXPECT_EQ(UTF8toWCS(c.source, c.length, nullptr, 0, &exact), 0u);
        EXPECT_EQ(exact, c.exact);
    }
    exact = true;
    EXPECT_EQ(WCStoUTF8(nullptr, kToNul, nullptr, 0, &exact), 0u);
    EXPECT_FALSE(exact);
    EXPECT_EQ(WCStoUTF8(L"", kToNul, nullptr, 0, &exact), 0u);
    EXPECT_TRUE(exact);
}

TEST(VxStringConvert, ByteOrderMark)
{
    wchar_t wide[8];
    // The literal is split because a and b are hexadecimal digits and would otherwise become part
    // of the last escape.
    EXPECT_EQ(UTF8toWCS("\xEF\xBB\xBF"
                        "ab",
                        kToNul, wide, 8),
              2u);
    EXPECT_STREQ(wide, L"ab");
    // The given length counts the mark: 3 bytes for it and 2 for the text.
    EXPECT_EQ(UTF8toWCS("\xEF\xBB\xBF"
                        "ab",
                        5, wide, 8),
              2u);
    EXPECT_STREQ(wide, L"ab");

    bool exact = false;
    // The result is 0 as for a refusal; only the exact flag shows that the conversion succeeded.
    EXPECT_EQ(UTF8toWCS("\xEF\xBB\xBF", kToNul, wide, 8, &exact), 0u);
    EXPECT_TRUE(exact);

    // Disabled, the mark is an ordinary character.
    EXPECT_EQ(UTF8toWCS("\xEF\xBB\xBF"
                        "ab",
                        kToNul, wide, 8, nullptr, true),
              3u);
    EXPECT_STREQ(wide, L"\uFEFFab");

    // Locale text keeps it too.
    EXPECT_EQ(MBStoWCS("\xEF\xBB\xBF"
                       "a",
                       kToNul, wide, 8),
              2u);
}

}  // namespace
}  // namespace vxString
