/*
 * Checks conversion between 64-bit integers and decimal text in both directions. Formatting writes
 * into one of three numbered static buffers for each signedness, so the caller chooses which
 * earlier result gets overwritten. Parsing takes the number at the start of the text and ignores
 * what follows.
 */
#include "Components/Base/Root/vxInt64.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(VxInt64, ExtremesFitTheirBuffers)
{
    // The longest results have 20 characters, for the smallest signed and the largest unsigned
    // value, and need 21 places with the terminator.
    EXPECT_STREQ(int64ToAscii(INT64_MIN, 0), "-9223372036854775808");
    EXPECT_STREQ(int64ToAscii(INT64_MAX, 1), "9223372036854775807");
    EXPECT_STREQ(uint64ToAscii(UINT64_MAX, 2), "18446744073709551615");
    EXPECT_STREQ(uint64ToAscii(0, 0), "0");
}

TEST(VxInt64, ThreeBuffersStayValidTogether)
{
    const char* a = int64ToAscii(1, 0);
    const char* b = int64ToAscii(-2, 1);
    const char* c = int64ToAscii(3, 2);
    // The unsigned converter has buffers of its own.
    const char* u = uint64ToAscii(99, 0);
    EXPECT_STREQ(a, "1");
    EXPECT_STREQ(b, "-2");
    EXPECT_STREQ(c, "3");
    EXPECT_STREQ(u, "99");

    // Using buffer 0 again returns the same address, so the text behind a changes while buffers 1
    // and 2 keep theirs.
    EXPECT_EQ(int64ToAscii(44, 0), a);
    EXPECT_STREQ(a, "44");
    EXPECT_STREQ(b, "-2");
    EXPECT_STREQ(c, "3");
}

TEST(VxInt64, BufferNumbersOutsideTheThreeGiveNull)
{
    EXPECT_EQ(int64ToAscii(1, 3), nullptr);
    EXPECT_EQ(int64ToAscii(1, -1), nullptr);
    EXPECT_EQ(uint64ToAscii(1, 3), nullptr);
}

TEST(VxInt64, ReadingTakesTheLeadingNumber)
{
    struct Case {
        const char* text;
        int64_t value;
    };
    // Leading blanks are skipped, text without digits gives 0, and a value beyond the range is
    // clamped: twenty nines give INT64_MAX.
    const Case cases[] = {
        {"  42 rest", 42},
        {"x1", 0},
        {"-7", -7},
        {"", 0},
        {"-", 0},
        {"+5", 5},
        {"-9223372036854775808", INT64_MIN},
        {"99999999999999999999", INT64_MAX},
    };
    for (const Case& c : cases)
        EXPECT_EQ(asciiToInt64(c.text), c.value) << c.text;
    EXPECT_EQ(asciiToInt64(nullptr), 0);

    EXPECT_EQ(asciiToUInt64("18446744073709551615"), UINT64_MAX);
    EXPECT_EQ(asciiToUInt64("\t12abc"), 12u);
    EXPECT_EQ(asciiToUInt64("abc"), 0u);
    EXPECT_EQ(asciiToUInt64(uint64ToAscii(1234567890123ull, 1)), 1234567890123ull);
}

}  // namespace
