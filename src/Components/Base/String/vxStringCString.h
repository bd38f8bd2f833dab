// vxString::CString, the engine's narrow text: names, keys, type names,
// messages and format results. A value: copying copies the text.

#pragma once

#include "Components/Base/Root/vxHashFunction.h"
#include "Components/Base/Root/vxSTL/vxFunctional.h"
#include "Components/Base/Root/vxSTL/vxHash.h"
#include "Components/Base/String/vxString.h"

#include <cstdarg>
#include <cstdint>

namespace vxString {

struct CStringImpl;

/// A sequence of chars with a length; embedded NULs are kept. Positions past
/// the length given to erase and substr are caller errors.
///
/// The text lives in a heap record, so a CString survives being moved
/// bytewise, as the engine's vectors move their elements.
class CString : public String {
public:
    static constexpr size_type npos = 0xFFFFFFFF;

    CString();
    CString(const char* text);               // null gives empty
    CString(const char* text, size_type n);  // the first n chars; null gives empty
    explicit CString(char c);
    CString(size_type n, char c);
    CString(const CString& other);
    ~CString() override;

    size_type length() const override;
    size_type capacity() const override;
    void reserve(size_type n) override;
    size_type maxSize() const override;
    virtual CString& append(const CString& other);

    CString& append(const char* text);
    CString& append(char c);

    /// Replaces the content; null gives empty. The text may point into this
    /// string's own buffer.
    CString& assign(const char* text);
    CString& operator=(const CString& other);

    /// The NUL-terminated characters, valid until the next change.
    const char* asChar() const;

    /// Negative or positive as the first differing byte of the common prefix,
    /// compared unsigned, is smaller or larger; otherwise -1 when this string
    /// is shorter, 1 when longer, 0 when equal.
    int compare(const CString& other) const;

    /// Removes n chars from position (to the end when fewer remain).
    void erase(size_type position, size_type n);
    size_type find(char c, size_type from = 0) const;      // first position >= from, or npos
    size_type rfind(char c, size_type from = npos) const;  // last position <= from, or npos
    CString substr(size_type position, size_type n = npos) const;
    void toUpperCase();

    /// printf-style formatting into the string. Returns the new length; an
    /// empty result or a failure returns -1 and keeps the previous content.
    int format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    int vformat(const char* format, va_list args);

private:
    CStringImpl* impl;
};

CString plus(const CString& a, const CString& b);
CString& plusEqual(CString& a, const CString& b);
bool equal(const CString& a, const CString& b);
bool equal(const CString& a, const char* b);  // b up to its NUL; null counts as empty
bool notEqual(const CString& a, const CString& b);
/// Bytewise on unsigned bytes, a proper prefix first.
bool less(const CString& a, const CString& b);
bool greater(const CString& a, const CString& b);

/// The C library's upper-case mapping of the character, reduced to 8 bits.
char toUpper(char c);

inline CString operator+(const CString& a, const CString& b)
{
    return plus(a, b);
}
inline CString& operator+=(CString& a, const CString& b)
{
    return plusEqual(a, b);
}
inline bool operator==(const CString& a, const CString& b)
{
    return equal(a, b);
}
inline bool operator==(const CString& a, const char* b)
{
    return equal(a, b);
}
inline bool operator!=(const CString& a, const CString& b)
{
    return notEqual(a, b);
}
inline bool operator!=(const CString& a, const char* b)
{
    return !equal(a, b);
}
inline bool operator<(const CString& a, const CString& b)
{
    return less(a, b);
}
inline bool operator>(const CString& a, const CString& b)
{
    return greater(a, b);
}

}  // namespace vxString

namespace vx {

template <>
struct less<vxString::CString> {
    bool operator()(const vxString::CString& a, const vxString::CString& b) const { return vxString::less(a, b); }
};

template <>
struct equal_to<vxString::CString> {
    bool operator()(const vxString::CString& a, const vxString::CString& b) const { return vxString::equal(a, b); }
};

template <>
struct hash<vxString::CString> {
    uint32_t operator()(const vxString::CString& key) const
    {
        return hashfunction(key.asChar(), static_cast<int>(key.length()));
    }
};

}  // namespace vx
