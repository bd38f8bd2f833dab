/*
 * Pins a table-driven hash, and the incremental hasher built on it, to fixed values. The four
 * boxes are checked first, since later expectations are computed from them directly. Binary data
 * and zero-terminated text go through separate overloads that give different results for the same
 * characters. The remaining tests cover seeding, the tail left after full rounds, and the chunks
 * the hasher forms from added words.
 */
#include "Components/Base/Root/vxHashFunction.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// FNV-1a over the little-endian bytes of one box: a fingerprint of all 256
// words, taken from the published tables.
uint32_t fingerprint(const uint32_t* box)
{
    uint32_t h = 0x811c9dc5u;
    for (int i = 0; i < 256; ++i)
        for (int shift = 0; shift < 32; shift += 8) {
            // Taking the bytes by shifting, lowest first, gives the same fingerprint whatever the
            // machine's byte order.
            h ^= (box[i] >> shift) & 0xffu;
            h *= 0x01000193u;
        }
    return h;
}

// Byte i is (37 * i + 11) modulo 256, so it starts 11, 48, 85. As 37 is odd, no value repeats
// within the first 256 bytes, and a swapped or skipped byte changes the input.
std::vector<uint8_t> pattern(int n)
{
    std::vector<uint8_t> bytes(n);
    for (int i = 0; i < n; ++i)
        bytes[i] = static_cast<uint8_t>(i * 37 + 11);
    return bytes;
}

TEST(vxHashFunction, SBoxesAreThePublishedTables)
{
    EXPECT_EQ(vx::hashSBoxes[0][0], 0x30fb40d4u);
    EXPECT_EQ(vx::hashSBoxes[0][1], 0x9fa0ff0bu);
    EXPECT_EQ(vx::hashSBoxes[1][0], 0x1f201094u);
    EXPECT_EQ(vx::hashSBoxes[2][0], 0x8defc240u);
    EXPECT_EQ(vx::hashSBoxes[3][0], 0x9db30420u);
    EXPECT_EQ(vx::hashSBoxes[0][255], 0x5c8165bfu);
    EXPECT_EQ(vx::hashSBoxes[3][255], 0x0aef7ed2u);

    EXPECT_EQ(fingerprint(vx::hashSBoxes[0]), 0x8e4c12a5u);
    EXPECT_EQ(fingerprint(vx::hashSBoxes[1]), 0xe5463e49u);
    EXPECT_EQ(fingerprint(vx::hashSBoxes[2]), 0x91407cb1u);
    EXPECT_EQ(fingerprint(vx::hashSBoxes[3]), 0x383e5b91u);
}

TEST(vxHashFunction, EmptyInputHashesToZeroOrSeed)
{
    const uint8_t byte = 7;
    EXPECT_EQ(vx::hashfunction(&byte, 0), 0u);
    // A negative length counts as empty and does not turn into a huge unsigned one.
    EXPECT_EQ(vx::hashfunction(&byte, -5), 0u);
    EXPECT_EQ(vx::hashfunction(&byte, 0, 0xabcdu), 0xabcdu);
    EXPECT_EQ(vx::hashfunction(""), 0u);
    EXPECT_EQ(vx::hashfunction(static_cast<const char*>(nullptr)), 0u);
}

// Expected values from an independent model of the round: full rounds of 15
// positions, then a last round over only its trailing positions.
TEST(vxHashFunction, BytesAcrossRoundBoundaries)
{
    // The lengths sit around multiples of 15: 14, 15 and 16, then 29, 30 and 31, where an error in
    // handling a full round or its tail would show.
    const struct {
        int length;
        uint32_t hash;
    } cases[] = {
        {1, 0x51df07aeu},  {2, 0xbbac0705u},  {3, 0x43ab8a07u},   {14, 0x72a3f06du},
        {15, 0xc25e4417u}, {16, 0x07d60e3fu}, {29, 0x666b97fau},  {30, 0xfa7575efu},
        {31, 0xb43d8271u}, {64, 0x10ff9640u}, {100, 0x8e28d234u},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> bytes = pattern(c.length);
        EXPECT_EQ(vx::hashfunction(bytes.data(), c.length), c.hash) << "length " << c.length;
    }
}

TEST(vxHashFunction, ShortTailRunsOnlyTheLastPositions)
{
    const auto& s = vx::hashSBoxes;
    const uint8_t x = 0x12, y = 0xfe;

    const uint8_t one[] = {x};
    // A single byte runs at the last position, which looks it up in box 2; with a running value of
    // zero the result is the entry itself.
    EXPECT_EQ(vx::hashfunction(one, 1), s[2][x]);

    const uint8_t two[] = {x, y};
    // Now the first byte takes the position before the last, where box 1 is subtracted, and the
    // second byte takes the last. The unsigned arithmetic wraps below zero by design.
    EXPECT_EQ(vx::hashfunction(two, 2), 0u - s[1][x] + s[2][y]);

    // 16 bytes: one full round, then position 14 alone with the last byte.
    const std::vector<uint8_t> bytes = pattern(16);
    EXPECT_EQ(vx::hashfunction(bytes.data(), 16), vx::hashfunction(bytes.data(), 15) ^ s[2][bytes[15]]);
}

TEST(vxHashFunction, SeedContinuesTheRunningValue)
{
    const std::vector<uint8_t> bytes = pattern(16);
    EXPECT_EQ(vx::hashfunction(bytes.data(), 16, 0x12345678u), 0x15e25847u);
    // Splitting works here because 15 bytes are exactly one full round. Split after the first of
    // two bytes, both would run at the last position through box 2, whereas hashing them together
    // uses box 1 for the first.
    EXPECT_EQ(vx::hashfunction(bytes.data() + 15, 1, vx::hashfunction(bytes.data(), 15)),
              vx::hashfunction(bytes.data(), 16));
}

TEST(vxHashFunction, Text)
{
    // Text starts at the first position, in box 0, while one byte of binary data uses box 2.
    EXPECT_EQ(vx::hashfunction("a"), vx::hashSBoxes[0][0x61]);
    const struct {
        const char* text;
        uint32_t hash;
    } cases[] = {
        {"a", 0x425c750du},     {"abc", 0x02d99252u},         {"abcd", 0x57a27a8cu},
        {"abcde", 0x2440c198u}, {"hello world", 0xcf22d146u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vx::hashfunction(c.text), c.hash) << c.text;

    // High bytes index the boxes as unsigned.
    EXPECT_EQ(vx::hashfunction("\xff"), vx::hashSBoxes[0][0xff]);
    EXPECT_NE(vx::hashfunction("abcde"), vx::hashfunction("abcde", 5));
}

TEST(vxHasher, HashesWordsAsLittleEndianBytesInChunksOfSixteen)
{
    vx::Hasher hasher;
    EXPECT_EQ(hasher.getHash(), 0u);
    for (uint32_t w = 1; w <= 20; ++w)
        hasher.add(w);
    EXPECT_EQ(hasher.getHash(), 0x65f0099du);

    // The word 0x12345678 is fed lowest byte first, so the hash does not depend on the machine's
    // byte order.
    const uint8_t bytes[] = {0x78, 0x56, 0x34, 0x12};
    vx::Hasher single;
    single.add(0x12345678u);
    EXPECT_EQ(single.getHash(), vx::hashfunction(bytes, 4));
}

TEST(vxHasher, GetHashClosesAChunk)
{
    vx::Hasher split;
    for (uint32_t w = 1; w <= 3; ++w)
        split.add(w);
    // The result is dropped, but the call matters: it hashes the words pending so far, and later
    // words start a new chunk. Three words, this call and two more words therefore give a
    // different value from five words in a row.
    split.getHash();
    for (uint32_t w = 4; w <= 5; ++w)
        split.add(w);
    EXPECT_EQ(split.getHash(), 0x70140078u);

    vx::Hasher whole;
    for (uint32_t w = 1; w <= 5; ++w)
        whole.add(w);
    EXPECT_EQ(whole.getHash(), 0x01ce919au);
    // Asking again with nothing added in between leaves the value unchanged.
    EXPECT_EQ(whole.getHash(), 0x01ce919au);
}

}  // namespace
