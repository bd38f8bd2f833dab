/*
 * Checks a 16-byte identifier in its forms: bytes given to the constructor must come back from
 * get(), read as big-endian 32-bit words in words(), and print as those words. The other tests
 * cover filling a null identifier, ordering and random generation.
 */
#include "Components/Base/OS/vxOSUuid.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using vxOS::Uuid;

const unsigned char kBytes[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef,
                                  0xfe, 0xdc, 0xba, 0x98, 0x76, 0x54, 0x32, 0x10};

TEST(Uuid, BytesAreBigEndianWordsAndTextFollowsThem)
{
    Uuid id(kBytes);
    EXPECT_EQ(id.words()[0], 0x01234567u);
    EXPECT_EQ(id.words()[3], 0x76543210u);

    unsigned char back[16];
    id.get(back);
    EXPECT_EQ(std::memcmp(back, kBytes, 16), 0);
    EXPECT_STREQ(id.asString().asChar(), "01234567-89abcdef-fedcba98-76543210");
    EXPECT_STREQ(Uuid().asString().asChar(), "00000000-00000000-00000000-00000000");
}

TEST(Uuid, SetTakesWordsOnlyIntoTheNullIdentifier)
{
    const unsigned int words[4] = {1, 2, 3, 4};
    const unsigned int others[4] = {5, 6, 7, 8};
    Uuid id;
    EXPECT_TRUE(id.set(words));
    // The refused call must also leave 1, 2, 3, 4 in place, which the comparison below shows.
    EXPECT_FALSE(id.set(others));
    EXPECT_EQ(id.compare(Uuid(words)), 0);
}

TEST(Uuid, CompareIsMemcmpOfTheWordsInMemory)
{
    // On a little-endian host these start 00 01 and 01 00, so low sorts first although its number
    // is larger; big-endian memory gives the opposite order. The expected sign is therefore
    // computed.
    const unsigned int low[4] = {0x00000100, 0, 0, 0};
    const unsigned int high[4] = {0x00000001, 0, 0, 0};
    Uuid a(low);
    Uuid b(high);
    EXPECT_EQ(a.compare(a), 0);
    const int expected = std::memcmp(low, high, sizeof(low));
    EXPECT_EQ(a.compare(b) < 0, expected < 0);
    EXPECT_EQ(b.compare(a) < 0, expected > 0);
}

TEST(Uuid, GenerateGivesDistinctRandomIdentifiers)
{
    Uuid a;
    Uuid b;
    EXPECT_TRUE(a.generate());
    EXPECT_TRUE(b.generate());
    EXPECT_NE(a.compare(b), 0);
    EXPECT_NE(a.compare(Uuid()), 0);

    // The generator's bytes lie in memory as they came: byte 8 carries its
    // variant bits.
    unsigned char raw[16];
    std::memcpy(raw, a.words(), 16);
    EXPECT_EQ(raw[8] & 0xC0, 0x80);
}

}  // namespace
