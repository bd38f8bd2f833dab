// vx::hashfunction, the 32-bit hash of bytes and of text, and vx::Hasher, the
// incremental hasher of 32-bit words that cache keys are built with.

#pragma once

#include <cstdint>

namespace vx {

// The four 256-word substitution boxes both hashes mix with (CAST-128's S1 to
// S4, in that order).
extern const uint32_t hashSBoxes[4][256];

// Hash of `length` bytes, continuing from `seed`. A length of 0 or less
// returns the seed unchanged.
uint32_t hashfunction(const void* bytes, int length, uint32_t seed = 0);

// Hash of a NUL-terminated text; the empty text and a null pointer hash to 0.
// Differs from the byte hash of the same characters.
uint32_t hashfunction(const char* text);

// Hashes a sequence of 32-bit words in chunks of up to 16. The result depends
// on the words and on when getHash was called between them, since each call
// closes a chunk.
class Hasher {
public:
    void add(uint32_t word)
    {
        buffer[count++] = word;
        if (count == kBufferWords)
            flushBuffer();
    }

    void flushBuffer();

    // Flushes what is buffered and returns the running hash; more words may
    // follow.
    uint32_t getHash();

private:
    static constexpr int kBufferWords = 16;

    int count = 0;
    uint32_t buffer[kBufferWords];
    uint32_t hash = 0;
};

}  // namespace vx
