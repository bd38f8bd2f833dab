/*
 * Orders and hashes fonts by face name and size, so that text images can be keyed by them.
 */
#include "Framework/Graphics/Text/akGRFont.h"

#include <cstdint>
#include <cstring>

namespace akGR {

int compare(const Font& a, const Font& b)
{
    if (vxString::less(a.mName, b.mName))
        return -1;
    if (vxString::less(b.mName, a.mName))
        return 1;
    return (a.mSize > b.mSize) - (a.mSize < b.mSize);
}

void hash(const Font& font, vx::Hasher& hasher)
{
    hasher.add(vx::hashfunction(font.mName.asUTF8()));
    std::uint64_t bits;
    std::memcpy(&bits, &font.mSize, sizeof bits);
    // Whole sizes such as 12.0 have a low word of zero, so the high word must count for them to
    // hash apart.
    hasher.add(std::uint32_t(bits) + 5u * std::uint32_t(bits >> 32));
}

}  // namespace akGR
