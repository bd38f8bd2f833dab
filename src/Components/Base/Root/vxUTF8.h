// UTF-8 encoding and decoding of single characters, the multibyte form of all
// text the engine exchanges with the system (file names, messages).

#pragma once

namespace vx {

int utf8DecodeSequence(const char* text, wchar_t& c);
int utf8EncodeSequence(wchar_t c, char* out);

// Decodes the UTF-8 sequence at the start of a NUL-terminated text into c and
// returns its length in bytes (a NUL decodes as 0 of length 1). Returns 0 when
// the bytes do not start a valid sequence: a stray or missing continuation
// byte, an overlong form, a surrogate, or a value above U+10FFFF. Never reads
// past a NUL. ASCII, the common case, is decoded inline.
inline int utf8Decode(const char* text, wchar_t& c)
{
    auto byte = static_cast<unsigned char>(*text);
    if (byte < 0x80) {
        c = static_cast<wchar_t>(byte);
        return 1;
    }
    return utf8DecodeSequence(text, c);
}

// Writes the UTF-8 form of c (at most 4 bytes, no NUL) to out and returns its
// length; 0 when c has no UTF-8 form (surrogates, values above U+10FFFF and
// negative values).
inline int utf8Encode(wchar_t c, char* out)
{
    if (c >= 0 && c < 0x80) {
        *out = static_cast<char>(c);
        return 1;
    }
    return utf8EncodeSequence(c, out);
}

}  // namespace vx
