/*
 * Implements narrow text on a std::string in a heap record that each constructor creates and the
 * destructor deletes. Lengths and positions are narrowed to 32 bits on the way out, and
 * comparisons use the stored length, so embedded NULs count. Formatting goes to formatInto, and
 * the free functions at the end build on the members.
 */
#include "Components/Base/String/vxStringCString.h"

#include "Components/Base/String/vxStringFormat.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace vxString {

struct CStringImpl {
    std::string text;
};

namespace {

String::size_type position(size_t p)
{
    return p == std::string::npos ? CString::npos : static_cast<String::size_type>(p);
}

}  // namespace

CString::CString() : impl(new CStringImpl) {}

CString::CString(const char* text) : impl(new CStringImpl)
{
    if (text)
        impl->text = text;
}

CString::CString(const char* text, size_type n) : impl(new CStringImpl)
{
    // Copies exactly n chars without stopping at a NUL, so all n must be readable.
    if (text)
        impl->text.assign(text, n);
}

CString::CString(char c) : impl(new CStringImpl{std::string(1, c)}) {}

CString::CString(size_type n, char c) : impl(new CStringImpl{std::string(n, c)}) {}

CString::CString(const CString& other) : impl(new CStringImpl{other.impl->text}) {}

CString::~CString()
{
    delete impl;
}

String::size_type CString::length() const
{
    return static_cast<size_type>(impl->text.size());
}

String::size_type CString::capacity() const
{
    // The limit fits in 32 bits, so the cast cannot cut the value.
    return static_cast<size_type>(std::min(impl->text.capacity(), kLargestNarrowLength));
}

void CString::reserve(size_type n)
{
    impl->text.reserve(n);
}

String::size_type CString::maxSize() const
{
    return static_cast<size_type>(std::min(impl->text.max_size(), kLargestNarrowLength));
}

CString& CString::append(const CString& other)
{
    impl->text += other.impl->text;
    return *this;
}

CString& CString::append(const char* text)
{
    // The temporary turns null into empty and keeps the source intact if it points into this
    // string's own buffer.
    return append(CString(text));
}

CString& CString::append(char c)
{
    impl->text += c;
    return *this;
}

CString& CString::assign(const char* text)
{
    // Copied before the swap, because text may point into the old buffer, which is freed on
    // return.
    std::string copy = text ? text : "";
    impl->text.swap(copy);
    return *this;
}

CString& CString::operator=(const CString& other)
{
    if (this != &other)
        impl->text = other.impl->text;
    return *this;
}

const char* CString::asChar() const
{
    return impl->text.c_str();
}

int CString::compare(const CString& other) const
{
    const std::string& a = impl->text;
    const std::string& b = other.impl->text;
    // memcmp compares as unsigned bytes.
    int order = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
    if (order != 0)
        return order < 0 ? -1 : 1;
    if (a.size() == b.size())
        return 0;
    // The common prefix is equal here, so length decides: "ab" against "abc" gives -1.
    return a.size() < b.size() ? -1 : 1;
}

void CString::erase(size_type position, size_type n)
{
    // std::string::erase throws for a position past the length; on an empty string any position is
    // accepted and does nothing.
    if (!impl->text.empty())
        impl->text.erase(position, n);
}

String::size_type CString::find(char c, size_type from) const
{
    return position(impl->text.find(c, from));
}

String::size_type CString::rfind(char c, size_type from) const
{
    // A from beyond the end, such as the default 4294967295 on a short text, starts the search at
    // the last char.
    return position(impl->text.rfind(c, from));
}

CString CString::substr(size_type position, size_type n) const
{
    // A position equal to the length gives an empty result; one beyond it throws
    // std::out_of_range.
    std::string part = impl->text.substr(position, n);
    return CString(part.data(), static_cast<size_type>(part.size()));
}

void CString::toUpperCase()
{
    for (char& c : impl->text)
        c = toUpper(c);
}

int CString::format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int n = vformat(format, args);
    va_end(args);
    return n;
}

int CString::vformat(const char* format, va_list args)
{
    // The text is replaced only after formatting has succeeded, so arguments may point into this
    // string.
    return formatInto(impl->text, format, args);
}

CString plus(const CString& a, const CString& b)
{
    CString result(a);
    result.append(b);
    return result;
}

CString& plusEqual(CString& a, const CString& b)
{
    return a.append(b);
}

bool equal(const CString& a, const CString& b)
{
    return a.length() == b.length() && std::memcmp(a.asChar(), b.asChar(), a.length()) == 0;
}

bool equal(const CString& a, const char* b)
{
    if (!b)
        b = "";
    size_t n = std::strlen(b);
    // The length test comes first, so memcmp stays inside both texts, and "a", NUL, "b" (length 3)
    // differs from "a".
    return a.length() == n && std::memcmp(a.asChar(), b, n) == 0;
}

bool notEqual(const CString& a, const CString& b)
{
    return !equal(a, b);
}

bool less(const CString& a, const CString& b)
{
    return a.compare(b) < 0;
}

bool greater(const CString& a, const CString& b)
{
    return a.compare(b) > 0;
}

char toUpper(char c)
{
    // std::toupper is undefined for negative values other than EOF, which a signed char above 127
    // would give.
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

}  // namespace vxString
