// vxString::IString, the engine's wide text: file paths and user-visible
// text. A value: copying copies the text.

#pragma once

#include "Components/Base/String/vxString.h"
#include "Components/Base/String/vxStringCString.h"
#include "Components/Base/String/vxStringConvert.h"

#include <cstdarg>

namespace vxString {

struct IStringImpl;

/// A sequence of wchar_t with conversions to and from multibyte text. It
/// keeps a cached multibyte copy, so a path handed to the C library many
/// times is converted once per change and encoding.
///
/// The text is treated as NUL-terminated: copying, substr, the first operand
/// of plus and every conversion stop at its first NUL. Reading the multibyte
/// forms rebuilds the cache, so even reading one IString from two threads
/// needs outside locking. Positions past the length given to erase, remove,
/// substr and insert are caller errors.
class IString : public String {
public:
    static constexpr size_type npos = 0xFFFFFFFF;

    IString();
    IString(const wchar_t* text);  // null gives empty
    explicit IString(wchar_t c);
    IString(const IString& other);  // the other's text up to its first NUL

    /// Converts multibyte text; exact reports whether every character
    /// converted. A null or empty text gives empty and reports exact.
    IString(const char* text, Encoding encoding, bool* exact = nullptr);
    IString(const CString& text, Encoding encoding, bool* exact = nullptr);
    ~IString() override;

    size_type length() const override;
    size_type capacity() const override;
    void reserve(size_type n) override;
    size_type maxSize() const override;
    virtual IString& append(const IString& other);

    IString& append(wchar_t c);

    /// Replaces the text by the conversion of a multibyte text.
    IString& assign(const char* text, Encoding encoding, bool* exact = nullptr);
    IString& assign(const CString& text, Encoding encoding, bool* exact = nullptr);
    IString& operator=(const IString& other);  // copies by length

    /// The NUL-terminated wide characters, valid until the next change.
    const wchar_t* asWChar() const;

    /// The text in the encoding, NUL-terminated, from the cache. Valid until
    /// the string changes or is converted to the other encoding.
    const char* asMultibyte(Encoding encoding, bool* exact = nullptr) const;
    const char* asUTF8(bool* exact = nullptr) const;
    /// The byte length of the UTF-8 form plus 1, room for its NUL.
    size_type asUTF8StoreSize() const;
    /// A heap copy of the converted text; the caller releases it with free.
    char* copyAsMultibyte(Encoding encoding, bool* exact = nullptr) const;

    void insert(size_type position, wchar_t c);
    void prepend(wchar_t c);
    void erase(size_type position, size_type n);
    IString& remove(size_type position, size_type n);
    /// Removes every trailing occurrence of the character.
    void strip(wchar_t c);

    /// First occurrence of other at or after from; npos when either string is
    /// empty or there is none.
    size_type find(const IString& other, size_type from = 0) const;
    size_type find(wchar_t c, size_type from = 0) const;
    size_type rfind(wchar_t c, size_type from = npos) const;

    wchar_t& operator[](size_type index);  // unchecked
    wchar_t operator[](size_type index) const;

    IString substr(size_type position, size_type n = npos) const;
    /// As CString::compare, over wide characters taken as unsigned.
    int compare(const IString& other) const;

    /// Wide printf-style formatting into the string: %s takes narrow UTF-8
    /// text and %S wide text, whatever the process locale. A narrow format is
    /// converted from the locale form first. Returns the new length; an empty
    /// result or a failure returns -1 and keeps the previous content.
    int format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    int vformat(const char* format, va_list args);
    int vformat(const wchar_t* format, va_list args);

private:
    void changed();

    IStringImpl* impl;
};

IString plus(const IString& a, const IString& b);
IString& plusEqual(IString& a, const IString& b);
bool equal(const IString& a, const IString& b);
bool notEqual(const IString& a, const IString& b);
/// The common prefix decides, on wide characters taken as unsigned; on a tie
/// the shorter string is less.
bool less(const IString& a, const IString& b);

inline IString operator+(const IString& a, const IString& b)
{
    return plus(a, b);
}
inline IString& operator+=(IString& a, const IString& b)
{
    return plusEqual(a, b);
}
inline bool operator==(const IString& a, const IString& b)
{
    return equal(a, b);
}
inline bool operator!=(const IString& a, const IString& b)
{
    return notEqual(a, b);
}
inline bool operator<(const IString& a, const IString& b)
{
    return less(a, b);
}

}  // namespace vxString
