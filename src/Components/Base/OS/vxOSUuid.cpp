/*
 * Holds the identifier as four words and converts them to and from bytes and text. The byte form
 * is built with shifts, so it is the same on every machine, while generating and comparing work on
 * the words' memory directly.
 */
#include "Components/Base/OS/vxOSUuid.h"

#include <uuid/uuid.h>

#include <cstring>

namespace vxOS {

Uuid::Uuid() : word{0, 0, 0, 0} {}

Uuid::Uuid(const unsigned int* words)
{
    std::memcpy(word, words, sizeof(word));
}

Uuid::Uuid(const unsigned char* bytes)
{
    for (int i = 0; i < 4; ++i) {
        const unsigned char* b = bytes + 4 * i;
        // The bytes 01 02 03 04 give the word 0x01020304.
        word[i] = (unsigned(b[0]) << 24) | (unsigned(b[1]) << 16) | (unsigned(b[2]) << 8) | b[3];
    }
}

bool Uuid::generate()
{
    uuid_t bytes;
    uuid_generate(bytes);
    static_assert(sizeof(bytes) == sizeof(word));
    // Copied as they lie in memory: on a little-endian machine the bytes 01 02 03 04 become the
    // word 0x04030201.
    std::memcpy(word, bytes, sizeof(word));
    return true;
}

void Uuid::get(unsigned char* bytes) const
{
    for (int i = 0; i < 4; ++i) {
        bytes[4 * i] = static_cast<unsigned char>(word[i] >> 24);
        bytes[4 * i + 1] = static_cast<unsigned char>(word[i] >> 16);
        bytes[4 * i + 2] = static_cast<unsigned char>(word[i] >> 8);
        bytes[4 * i + 3] = static_cast<unsigned char>(word[i]);
    }
}

vxString::CString Uuid::asString() const
{
    vxString::CString text;
    text.format("%08x-%08x-%08x-%08x", word[0], word[1], word[2], word[3]);
    return text;
}

int Uuid::compare(const Uuid& other) const
{
    return std::memcmp(word, other.word, sizeof(word));
}

bool Uuid::set(const unsigned int* words)
{
    // An identifier that is already set is left unchanged, so it cannot be replaced by accident.
    if (!isNull())
        return false;
    std::memcpy(word, words, sizeof(word));
    return true;
}

bool Uuid::isNull() const
{
    return (word[0] | word[1] | word[2] | word[3]) == 0;
}

}  // namespace vxOS
