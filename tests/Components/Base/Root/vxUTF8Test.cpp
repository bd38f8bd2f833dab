/*
 * Checks the UTF-8 encoder and decoder against literals encoded by the compiler, then with input
 * that both must refuse. Each returns the number of bytes used, and 0 means rejection.
 */
#include "Components/Base/Root/vxUTF8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(VxUTF8, RoundTripsEveryLength)
{
    // The compiler's own UTF-8 encoding of the literals is the reference.
    const char* encoded = reinterpret_cast<const char*>(u8"a\u00E9\u6F22\U0001F600\U0010FFFF");
    // The characters take 1, 2, 3, 4 and 4 bytes. One array element per character requires a
    // 32-bit wchar_t.
    const wchar_t decoded[] = L"a\u00E9\u6F22\U0001F600\U0010FFFF";

    std::string written;
    for (const wchar_t* c = decoded; *c; ++c) {
        char bytes[4];
        int n = vx::utf8Encode(*c, bytes);
        ASSERT_GT(n, 0);
        written.append(bytes, static_cast<size_t>(n));
    }
    EXPECT_EQ(written, encoded);

    std::wstring read;
    for (const char* p = encoded; *p;) {
        wchar_t c;
        int n = vx::utf8Decode(p, c);
        ASSERT_GT(n, 0);
        read += c;
        // The returned length leads to the next character, so a wrong length would derail all that
        // follows.
        p += n;
    }
    EXPECT_EQ(read, decoded);
}

TEST(VxUTF8, RejectsMalformedSequences)
{
    const char* cases[] = {
        "\x80",  // stray continuation byte
        "\xC3",  // cut off by the NUL
        "\xE6\xBC"
        "a",                 // cut off by an ASCII byte
        "\xC0\xAF",          // overlong '/'
        "\xE0\x80\xAF",      // overlong '/'
        "\xED\xA0\x80",      // surrogate U+D800
        "\xF4\x90\x80\x80",  // U+110000
        "\xFF",
    };
    for (const char* text : cases) {
        wchar_t c;
        EXPECT_EQ(vx::utf8Decode(text, c), 0) << static_cast<unsigned>(static_cast<unsigned char>(text[0]));
    }
}

TEST(VxUTF8, CharactersWithoutAForm)
{
    char bytes[4];
    // Covers both ends of the surrogate range, the first value past U+10FFFF, and -1.
    for (wchar_t c : {static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0xDFFF), static_cast<wchar_t>(0x110000),
                      static_cast<wchar_t>(-1)})
        EXPECT_EQ(vx::utf8Encode(c, bytes), 0) << static_cast<long>(c);
}

}  // namespace
