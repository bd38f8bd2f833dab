// akGR::Font, a face name and a size, and the order and hash that key text
// images by it.
#pragma once

#include "Components/Base/Root/vxHashFunction.h"
#include "Components/Base/String/vxStringIString.h"

namespace akGR {

/// A value: the face name and the size in points.
class Font {
public:
    Font() = default;
    Font(const vxString::IString& name, double size) : mName(name), mSize(size) {}
    virtual ~Font() = default;
    Font(const Font&) = default;
    Font& operator=(const Font&) = default;

    vxString::IString mName{L"Helvetica"};
    double mSize = 12.0;
};

/// -1, 0 or 1: by face name, then by size (smaller first).
int compare(const Font& a, const Font& b);
/// Two words: the hash of the face name in UTF-8, then the low word of the
/// size's bits plus five times the high word.
void hash(const Font& font, vx::Hasher& hasher);

}  // namespace akGR
