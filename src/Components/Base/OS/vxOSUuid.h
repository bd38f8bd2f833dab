// vxOS::Uuid, a 128-bit identifier with its text and byte forms.

#pragma once

#include "Components/Base/String/vxStringCString.h"

namespace vxOS {

/// Four 32-bit words; all zero is the null identifier. The 16-byte form
/// stores each word big-endian.
class Uuid {
public:
    Uuid();  // null
    explicit Uuid(const unsigned int* words);
    /// Reads 16 bytes as four big-endian words.
    explicit Uuid(const unsigned char* bytes);

    /// A fresh random identifier. Always true.
    bool generate();

    /// Writes the 16-byte form that Uuid(bytes) reads back.
    void get(unsigned char* bytes) const;

    /// "%08x-%08x-%08x-%08x" of the four words.
    vxString::CString asString() const;

    /// Orders by the words' bytes as they lie in memory, as memcmp does:
    /// 0 when equal, else negative or positive. An order valid on one kind of
    /// machine only.
    int compare(const Uuid& other) const;

    /// Takes the words only when this identifier is null; true when it did.
    bool set(const unsigned int* words);

    const unsigned int* words() const { return word; }

private:
    bool isNull() const;

    unsigned int word[4];
};

}  // namespace vxOS
