#include "Components/Base/Root/vxHashFunction.h"

namespace vx {

namespace {

const uint32_t* const s0 = hashSBoxes[0];
const uint32_t* const s1 = hashSBoxes[1];
const uint32_t* const s2 = hashSBoxes[2];
const uint32_t* const s3 = hashSBoxes[3];

// A round covers 15 byte positions in four groups (0-2, 3-6, 7-10, 11-14);
// each group folds into the hash through its own accumulator. A short last
// round runs only its last positions, so a group entered in its middle starts
// from 0 as if its skipped terms were zero.
constexpr int kRoundBytes = 15;

enum class Op : uint8_t { Xor, Add, Sub };

constexpr uint8_t kBox[kRoundBytes] = {1, 2, 3, 1, 2, 3, 0, 2, 3, 0, 1, 3, 0, 1, 2};
constexpr Op kOp[kRoundBytes] = {Op::Xor, Op::Xor, Op::Add, Op::Xor, Op::Sub, Op::Add, Op::Xor, Op::Xor,
                                 Op::Add, Op::Xor, Op::Sub, Op::Xor, Op::Xor, Op::Sub, Op::Add};
constexpr bool kGroupEnd[kRoundBytes] = {false, false, true, false, false, false, true, false,
                                         false, false, true, false, false, false, true};

uint32_t fullRound(const uint8_t* b, uint32_t h)
{
    h ^= (s1[b[0]] ^ s2[b[1]]) + s3[b[2]];
    h ^= ((s1[b[3]] - s2[b[4]]) + s3[b[5]]) ^ s0[b[6]];
    h ^= ((s2[b[7]] + s3[b[8]]) ^ s0[b[9]]) - s1[b[10]];
    h ^= ((s3[b[11]] ^ s0[b[12]]) - s1[b[13]]) + s2[b[14]];
    return h;
}

uint32_t partialRound(const uint8_t* b, int remaining, uint32_t h)
{
    uint32_t acc = 0;
    for (int pos = kRoundBytes - remaining; pos < kRoundBytes; ++pos) {
        const uint32_t term = hashSBoxes[kBox[pos]][*b++];
        switch (kOp[pos]) {
        case Op::Xor:
            acc ^= term;
            break;
        case Op::Add:
            acc += term;
            break;
        case Op::Sub:
            acc -= term;
            break;
        }
        if (kGroupEnd[pos]) {
            h ^= acc;
            acc = 0;
        }
    }
    return h;
}

}  // namespace

uint32_t hashfunction(const void* bytes, int length, uint32_t seed)
{
    const uint8_t* b = static_cast<const uint8_t*>(bytes);
    uint32_t h = seed;
    for (; length >= kRoundBytes; length -= kRoundBytes, b += kRoundBytes)
        h = fullRound(b, h);
    if (length > 0)
        h = partialRound(b, length, h);
    return h;
}

uint32_t hashfunction(const char* text)
{
    if (!text)
        return 0;
    const uint8_t* c = reinterpret_cast<const uint8_t*>(text);
    uint32_t h = 0;
    // A NUL inside a group of four folds in what the group has gathered so far.
    for (;; c += 4) {
        if (!c[0])
            return h;
        uint32_t a = s0[c[0]];
        if (!c[1])
            return h ^ a;
        a += s1[c[1]];
        if (!c[2])
            return h ^ a;
        a -= s2[c[2]];
        if (!c[3])
            return h ^ a;
        a ^= s3[c[3]];
        h ^= a;
    }
}

void Hasher::flushBuffer()
{
    // Words are hashed as their little-endian bytes whatever the host order.
    uint8_t bytes[kBufferWords * 4];
    for (int i = 0; i < count; ++i) {
        bytes[4 * i + 0] = static_cast<uint8_t>(buffer[i]);
        bytes[4 * i + 1] = static_cast<uint8_t>(buffer[i] >> 8);
        bytes[4 * i + 2] = static_cast<uint8_t>(buffer[i] >> 16);
        bytes[4 * i + 3] = static_cast<uint8_t>(buffer[i] >> 24);
    }
    hash = hashfunction(bytes, count * 4, hash);
    count = 0;
}

uint32_t Hasher::getHash()
{
    if (count > 0)
        flushBuffer();
    return hash;
}

}  // namespace vx
