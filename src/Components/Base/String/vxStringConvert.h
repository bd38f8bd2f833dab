// Conversions between multibyte and wide text.
//
// The multibyte form is UTF-8 in both encodings: Linux names files and
// exchanges text in UTF-8, and converting here rather than through the C
// library keeps the result independent of the process locale, which the
// engine never sets. The UTF-8 forms add the byte-order-mark handling and
// their own answers for empty input.
//
// Each function takes the source, its length in units (or kToNul for a text
// that runs to its NUL), a destination (null asks only for the length of the
// result) and the destination's size in units, room for the result and its
// NUL. Each returns the number of units of the result without the NUL, or 0
// when the destination is too small. A given length shorter than the text up
// to its NUL gives 0: the conversion always runs to the NUL.
//
// Nothing fails as a whole: an invalid UTF-8 byte, and a wide character with
// no UTF-8 form (a surrogate, or a value above U+10FFFF), become '?', and the
// optional exactness flag turns false.

#pragma once

namespace vxString {

/// The form of a multibyte text. Any other value behaves as Locale.
enum Encoding { Locale = 0, UTF8 = 1 };

constexpr unsigned int kToNul = 0xFFFFFFFF;

/// Locale multibyte to wide text. The flag starts true.
unsigned int MBStoWCS(const char* source, unsigned int length, wchar_t* destination, unsigned int size,
                      bool* exact = nullptr);

/// Wide text to locale multibyte. The flag starts true.
unsigned int WCStoMBS(const wchar_t* source, unsigned int length, char* destination, unsigned int size,
                      bool* exact = nullptr);

/// UTF-8 to wide text, skipping a leading byte-order mark (EF BB BF) unless
/// the check is disabled or a length of 1 or 2 is given. The flag is false
/// for a null source and true for an empty one.
unsigned int UTF8toWCS(const char* source, unsigned int length, wchar_t* destination, unsigned int size,
                       bool* exact = nullptr, bool noByteOrderMark = false);

/// Wide text to UTF-8. The flag is false for a null source and true for an
/// empty one.
unsigned int WCStoUTF8(const wchar_t* source, unsigned int length, char* destination, unsigned int size,
                       bool* exact = nullptr);

}  // namespace vxString
