/*
 * Converts between characters and their multibyte UTF-8 sequences, taking over where the inline
 * header functions have dealt with ASCII. Decoding takes the length from the lead byte, gathers
 * six bits from each following byte and validates the result before storing it. Both directions
 * refuse surrogates and values above 0x10FFFF by returning 0.
 */
#include "Components/Base/Root/vxUTF8.h"

namespace vx {

// The sequences of two to four bytes; ASCII is handled inline.
int utf8DecodeSequence(const char* text, wchar_t& c)
{
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    unsigned lead = s[0];
    int length;
    unsigned value;
    unsigned smallest;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, smallest = 0x10000;
    } else {
        return 0;
    }
    // A NUL is no continuation byte, so the loop stops at the end of the text.
    for (int i = 1; i < length; ++i) {
        if ((s[i] & 0xC0) != 0x80)
            return 0;
        // For E2 82 AC the value goes from 0x2 to 0x82 to 0x20AC.
        value = (value << 6) | (s[i] & 0x3F);
    }
    // The smallest value per length rejects overlong forms: C0 80 decodes to 0, below 0x80. On
    // failure c is left unchanged.
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    c = static_cast<wchar_t>(value);
    return length;
}

int utf8EncodeSequence(wchar_t c, char* out)
{
    if (c < 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    auto value = static_cast<unsigned>(c);
    // Relies on the caller to keep ASCII out, which would get two bytes here. 0xE9 becomes C3 A9.
    if (value < 0x800) {
        out[0] = static_cast<char>(0xC0 | (value >> 6));
        out[1] = static_cast<char>(0x80 | (value & 0x3F));
        return 2;
    }
    if (value < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (value >> 12));
        out[1] = static_cast<char>(0x80 | ((value >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (value & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (value >> 18));
    out[1] = static_cast<char>(0x80 | ((value >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((value >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (value & 0x3F));
    return 4;
}

}  // namespace vx
