/*
 * Exercises a bounded printf family in narrow and wide form, together with the variants that only
 * compute a length. Thin variadic wrappers turn each test's arguments into the va_list that these
 * functions take. Success requires a character to spare beyond the terminator, and both a text
 * that is too long and a malformed format give -1. The wide tests compare text against literals
 * written out by hand, and numbers against the C library's own wide formatter.
 */
#include "Components/Base/Root/qv_nprintf.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cwchar>
#include <string>

namespace {

// Passes the return value through untouched, so the tests see the raw count or -1.
int narrow(char* buffer, size_t size, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int n = QV_vsnprintf(buffer, size, format, args);
    va_end(args);
    return n;
}

int wide(wchar_t* buffer, size_t size, const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    int n = QV_vswprintf(buffer, size, format, args);
    va_end(args);
    return n;
}

// Takes no buffer, so a negative result here can only come from the format or its arguments.
int wideLength(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    int n = QV_vswprintfLength(format, args);
    va_end(args);
    return n;
}

// The whole wide text, formatted into a roomy buffer.
template <class... Args>
std::wstring formatWide(const wchar_t* format, Args... args)
{
    wchar_t buffer[512];
    int n = wide(buffer, 512, format, args...);
    // A failure becomes visible text, because converting -1 to size_t would ask for an enormous
    // string. Expected texts must stay within 510 characters to fit the buffer.
    return n < 0 ? L"<failed>" : std::wstring(buffer, static_cast<size_t>(n));
}

TEST(QV_nprintf, NarrowSuccessLeavesOneCharacterFree)
{
    char buffer[16];
    EXPECT_EQ(narrow(buffer, 16, "%s", "abcdefghijklmn"), 14);
    EXPECT_STREQ(buffer, "abcdefghijklmn");

    // Fifteen characters and the terminator would exactly fill the 16 places, but that already
    // counts as too long. The buffer still receives the first 15 characters and is terminated.
    EXPECT_EQ(narrow(buffer, 16, "%s", "abcdefghijklmno"), -1);
    EXPECT_STREQ(buffer, "abcdefghijklmno");

    EXPECT_EQ(narrow(buffer, 16, "%s", "abcdefghijklmnopqrst"), -1);
    EXPECT_STREQ(buffer, "abcdefghijklmno");

    EXPECT_EQ(narrow(buffer, 0, "%d", 1), -1);
}

TEST(QV_nprintf, WideSuccessLeavesOneCharacterFree)
{
    wchar_t buffer[16];
    EXPECT_EQ(wide(buffer, 16, L"%ls", L"abcdefghijklmn"), 14);
    EXPECT_STREQ(buffer, L"abcdefghijklmn");

    EXPECT_EQ(wide(buffer, 16, L"%ls", L"abcdefghijklmno"), -1);
    EXPECT_STREQ(buffer, L"abcdefghijklmno");

    EXPECT_EQ(wide(buffer, 16, L"%ls", L"abcdefghijklmnopqrst"), -1);
    EXPECT_STREQ(buffer, L"abcdefghijklmno");

    EXPECT_EQ(wide(buffer, 0, L"x"), -1);
}

// The process runs in the C locale, where the C library's wide formatter
// refuses non-ASCII narrow text.
TEST(QV_nprintf, WideReadsNarrowTextAsUTF8WhateverTheLocale)
{
    // The three characters take two, three and four bytes in UTF-8.
    EXPECT_EQ(formatWide(L"[%s]", "\xC3\xA9 \xE6\xBC\xA2 \xF0\x9F\x98\x80"), L"[\u00E9 \u6F22 \U0001F600]");
    // The literal is split after \xFF because b is a hexadecimal digit and would otherwise be read
    // as part of the escape. Each undecodable byte gives one question mark, so the two bytes of
    // the cut-off character give two.
    EXPECT_EQ(formatWide(L"%s", "a\xFF"
                                "b\xE6\xBC"),
              L"a?b??");  // stray and cut-off bytes
    EXPECT_EQ(formatWide(L"%S|%ls", L"\u6F22", L"\U0001F600"), L"\u6F22|\U0001F600");
    EXPECT_EQ(formatWide(L"%s", static_cast<const char*>(nullptr)), L"(null)");
}

TEST(QV_nprintf, WideTextWidthAndPrecisionCountCharacters)
{
    struct Case {
        const wchar_t* format;
        const wchar_t* expected;
    };
    // The argument is two characters in four bytes. A width of 5 therefore adds three spaces,
    // where counting bytes would add one, and a precision of 1 keeps a whole character instead of
    // half of one.
    const Case cases[] = {
        {L"[%5s]", L"[   \u00E9\u00E9]"},
        {L"[%-5s]", L"[\u00E9\u00E9   ]"},
        {L"[%.1s]", L"[\u00E9]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatWide(c.format, "\xC3\xA9\xC3\xA9"), c.expected) << c.format;

    // A negative width taken from the arguments means left alignment: -4 pads ab on the right to
    // four characters.
    EXPECT_EQ(formatWide(L"[%*s]", -4, "ab"), L"[ab  ]");
    EXPECT_EQ(formatWide(L"[%.*S]", 2, L"abc"), L"[ab]");
    EXPECT_EQ(formatWide(L"[%3c%-3lc]", 'x', static_cast<wint_t>(L'\u00E9')), L"[  x\u00E9  ]");
    EXPECT_EQ(formatWide(L"%c", 0xE9), L"?");  // a lone byte above ASCII is no character
}

// Numbers go through the C library; its own wide formatter is the reference.
TEST(QV_nprintf, WideNumbersMatchTheCLibrary)
{
    wchar_t expected[128];
    // Some values do not fit their length modifier on purpose: 300 printed as a signed char gives
    // 44, and 70000 as a 16-bit short gives 4464. Both calls must list the same arguments in the
    // same order.
    std::swprintf(expected, 128, L"%d|%+05i|%-4u|%#x|%lX|%llo|%hhd|%hd|%zu|%jd|%td", -42, 7, 3u, 255u, 0xABCDEFul, 8ull,
                  300, 70000, size_t{12}, intmax_t{-5}, ptrdiff_t{9});
    EXPECT_EQ(formatWide(L"%d|%+05i|%-4u|%#x|%lX|%llo|%hhd|%hd|%zu|%jd|%td", -42, 7, 3u, 255u, 0xABCDEFul, 8ull, 300,
                         70000, size_t{12}, intmax_t{-5}, ptrdiff_t{9}),
              expected);

    int object = 0;
    std::swprintf(expected, 128, L"%.3f|%10.2e|%g|%La|%*.*f|%p", 3.14159, 12345.678, 0.5, 1.5L, 8, 1, 2.25,
                  static_cast<void*>(&object));
    EXPECT_EQ(formatWide(L"%.3f|%10.2e|%g|%La|%*.*f|%p", 3.14159, 12345.678, 0.5, 1.5L, 8, 1, 2.25,
                         static_cast<void*>(&object)),
              expected);
}

TEST(QV_nprintf, WidePercentAndCount)
{
    int count = -1;
    EXPECT_EQ(formatWide(L"100%% \u00E9%n!", &count), L"100% \u00E9!");
    // The count is taken where %n stands, before the exclamation mark: three digits, the percent
    // sign, the space and one accented letter make 6.
    EXPECT_EQ(count, 6);
}

TEST(QV_nprintf, MalformedFormatsFail)
{
    wchar_t buffer[32];
    // In order: an unknown conversion, a percent sign with nothing after it, a numbered argument,
    // and a precision too large for an int.
    for (const wchar_t* format : {L"%y", L"abc %", L"%1$d", L"%.99999999999d"}) {
        EXPECT_EQ(wide(buffer, 32, format, 1), -1) << format;
        EXPECT_EQ(wideLength(format, 1), -1) << format;
    }
    EXPECT_EQ(wide(buffer, 32, nullptr), -1);
    // A null format still empties the buffer, so a caller that ignores the result does not print
    // old contents.
    EXPECT_EQ(buffer[0], 0);
    char narrowBuffer[32] = "x";
    EXPECT_EQ(narrow(narrowBuffer, 32, nullptr), -1);
    EXPECT_EQ(narrowBuffer[0], 0);
}

TEST(QV_nprintf, LengthsTellShortBuffersFromFailures)
{
    // The length counts characters, so the two-byte letter adds one: 1 + 1 + 4 = 6. A caller that
    // got -1 from formatting can ask for the length: a non-negative answer means the buffer was
    // too short, -1 means the format is bad.
    EXPECT_EQ(wideLength(L"%s-%d", "\xC3\xA9", 1234), 6);

    auto narrowLength = [](const char* format, ...) {
        va_list args;
        va_start(args, format);
        int n = QV_vsnprintfLength(format, args);
        va_end(args);
        return n;
    };
    EXPECT_EQ(narrowLength("%s-%d", "ab", 1234), 7);
}

}  // namespace
