/*
 * Implements wide text on a std::wstring, with a cached multibyte conversion beside it in the same
 * heap record. Methods that alter the text call changed, which marks the cache stale; asMultibyte
 * converts again only when it has to. Narrow input enters through convertIn. Conversions run
 * twice, first to measure and then to write. Since asMultibyte updates the cache from a const
 * method, even const use of one string from several threads needs outside locking.
 */
#include "Components/Base/String/vxStringIString.h"

#include "Components/Base/String/vxStringFormat.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

namespace vxString {

struct IStringImpl {
    std::wstring text;
    bool dirty = true;  // the cache does not match the text
    Encoding cacheEncoding = Locale;
    std::string cache;
    // Stays 0 after a conversion of non-empty text whose caller did not ask for exactness, unless
    // the result was empty.
    int32_t cacheExact = 0;  // 0 not determined, 1 exact, 2 inexact
};

namespace {

void setFlag(bool* exact, bool value)
{
    if (exact)
        *exact = value;
}

String::size_type position(size_t p)
{
    return p == std::wstring::npos ? IString::npos : static_cast<String::size_type>(p);
}

unsigned int toWide(const char* text, unsigned int length, Encoding encoding, wchar_t* out, unsigned int size,
                    bool* exact)
{
    // Only the UTF-8 form skips a leading byte-order mark.
    return encoding == UTF8 ? UTF8toWCS(text, length, out, size, exact) : MBStoWCS(text, length, out, size, exact);
}

// The conversion of a multibyte text into result. When the text converts to
// nothing (a byte-order mark alone), result is left as it was and the flag
// reports inexact.
void convertIn(std::wstring& result, const char* text, unsigned int length, Encoding encoding, bool* exact)
{
    setFlag(exact, false);
    // Null counts as empty and exact here, although UTF8toWCS reports a null source as inexact.
    if (!text || text[0] == 0 || length == 0) {
        result.clear();
        setFlag(exact, true);
        return;
    }
    unsigned int count = toWide(text, length, encoding, nullptr, 0, nullptr);
    if (count == 0)
        return;
    // The converter needs room for its NUL and returns 0 without it: "abc" measures 3, gets 4
    // units, and is cut back to 3 afterwards.
    std::wstring converted(count + 1, L'\0');
    toWide(text, length, encoding, converted.data(), count + 1, exact);
    converted.resize(count);
    result.swap(converted);
}

}  // namespace

IString::IString() : impl(new IStringImpl) {}

IString::IString(const wchar_t* text) : impl(new IStringImpl)
{
    if (text)
        impl->text = text;
}

IString::IString(wchar_t c) : impl(new IStringImpl)
{
    impl->text.assign(1, c);
}

IString::IString(const IString& other) : impl(new IStringImpl)
{
    // Copies up to the first NUL, unlike operator=, which takes the whole text. The cache is not
    // copied; the new record starts dirty.
    impl->text = other.impl->text.c_str();
}

IString::IString(const char* text, Encoding encoding, bool* exact) : impl(new IStringImpl)
{
    convertIn(impl->text, text, kToNul, encoding, exact);
}

IString::IString(const CString& text, Encoding encoding, bool* exact) : impl(new IStringImpl)
{
    convertIn(impl->text, text.asChar(), text.length(), encoding, exact);
}

IString::~IString()
{
    delete impl;
}

void IString::changed()
{
    // The cached bytes themselves are left alone, so a pointer from asMultibyte still reads the
    // old text until the next conversion.
    impl->dirty = true;
    impl->cacheExact = 0;
}

String::size_type IString::length() const
{
    return static_cast<size_type>(impl->text.size());
}

String::size_type IString::capacity() const
{
    return static_cast<size_type>(std::min(impl->text.capacity(), kLargestWideLength));
}

void IString::reserve(size_type n)
{
    impl->text.reserve(n);
}

String::size_type IString::maxSize() const
{
    return static_cast<size_type>(std::min(impl->text.max_size(), kLargestWideLength));
}

IString& IString::append(const IString& other)
{
    impl->text += other.impl->text;
    changed();
    return *this;
}

IString& IString::append(wchar_t c)
{
    impl->text += c;
    changed();
    return *this;
}

IString& IString::assign(const char* text, Encoding encoding, bool* exact)
{
    // convertIn leaves its result untouched for a UTF-8 text that is only a byte-order mark.
    // Starting from an empty string makes such input clear this string instead of keeping the old
    // content. The source may also be this string's own cache, which is not modified here.
    std::wstring converted;
    convertIn(converted, text, kToNul, encoding, exact);
    impl->text.swap(converted);
    changed();
    return *this;
}

IString& IString::assign(const CString& text, Encoding encoding, bool* exact)
{
    std::wstring converted;
    convertIn(converted, text.asChar(), text.length(), encoding, exact);
    impl->text.swap(converted);
    changed();
    return *this;
}

IString& IString::operator=(const IString& other)
{
    if (this != &other) {
        impl->text = other.impl->text;
        changed();
    }
    return *this;
}

const wchar_t* IString::asWChar() const
{
    return impl->text.c_str();
}

const char* IString::asMultibyte(Encoding encoding, bool* exact) const
{
    IStringImpl& s = *impl;
    // Any other value becomes Locale, so the comparison with cacheEncoding below also matches for
    // it.
    encoding = encoding == UTF8 ? UTF8 : Locale;
    // An exactness that was not determined must be found by converting.
    if (exact && s.cacheExact == 0)
        s.dirty = true;
    // There is one cache for both encodings, so alternating between them converts each time. If
    // exact is given, cacheExact is 1 or 2 here, because 0 has just forced dirty.
    if (!s.dirty && s.cacheEncoding == encoding) {
        setFlag(exact, s.cacheExact == 1);
        return s.cache.c_str();
    }

    setFlag(exact, false);
    s.cacheExact = 0;
    if (s.text.empty()) {
        s.cache.clear();
        s.cacheExact = 1;
        setFlag(exact, true);
    } else {
        auto convert = encoding == UTF8 ? WCStoUTF8 : WCStoMBS;
        unsigned int count = convert(s.text.c_str(), kToNul, nullptr, 0, nullptr);
        // Non-empty text measures 0 when it begins with a NUL, since conversion stops there. The
        // result is empty and inexact.
        if (count == 0) {
            s.cache.clear();
            s.cacheExact = 2;
        } else {
            std::string converted(count + 1, '\0');
            bool wasExact = false;
            convert(s.text.c_str(), kToNul, converted.data(), count + 1, &wasExact);
            converted.resize(count);
            // Frees the previous cache, so pointers returned by earlier calls end here.
            s.cache.swap(converted);
            // Exactness is recorded only on request. After asUTF8() a call of asUTF8(&e) converts
            // once more and stores 1 or 2; a third call, with or without the flag, is then served
            // from the cache.
            if (exact) {
                *exact = wasExact;
                s.cacheExact = wasExact ? 1 : 2;
            }
        }
    }
    s.cacheEncoding = encoding;
    s.dirty = false;
    return s.cache.c_str();
}

const char* IString::asUTF8(bool* exact) const
{
    return asMultibyte(UTF8, exact);
}

String::size_type IString::asUTF8StoreSize() const
{
    // Counts bytes including the NUL: empty text gives 1, and a lone U+00E9, two bytes in UTF-8,
    // gives 3.
    return static_cast<size_type>(std::strlen(asUTF8()) + 1);
}

char* IString::copyAsMultibyte(Encoding encoding, bool* exact) const
{
    const char* text = asMultibyte(encoding, exact);
    size_t size = std::strlen(text) + 1;
    // The caller owns the copy and releases it with free; it is null when the allocation fails.
    char* copy = static_cast<char*>(std::malloc(size));
    if (copy)
        std::memcpy(copy, text, size);
    return copy;
}

void IString::insert(size_type position, wchar_t c)
{
    // A position equal to the length appends; one beyond it throws std::out_of_range before
    // anything changes.
    impl->text.insert(position, 1, c);
    changed();
}

void IString::prepend(wchar_t c)
{
    insert(0, c);
}

void IString::erase(size_type position, size_type n)
{
    // Accepts any position on an empty string, where std::wstring::erase would throw for one above
    // 0, and keeps the cache valid.
    if (impl->text.empty())
        return;
    impl->text.erase(position, n);
    changed();
}

IString& IString::remove(size_type position, size_type n)
{
    erase(position, n);
    return *this;
}

void IString::strip(wchar_t c)
{
    std::wstring& text = impl->text;
    // Only the end is trimmed: stripping x from "xaxx" leaves "xa".
    while (!text.empty() && text.back() == c)
        text.pop_back();
    changed();
}

String::size_type IString::find(const IString& other, size_type from) const
{
    // An empty search text is never found, whereas std::wstring::find would report a match at
    // from.
    if (impl->text.empty() || other.impl->text.empty())
        return npos;
    return position(impl->text.find(other.impl->text, from));
}

String::size_type IString::find(wchar_t c, size_type from) const
{
    return position(impl->text.find(c, from));
}

String::size_type IString::rfind(wchar_t c, size_type from) const
{
    return position(impl->text.rfind(c, from));
}

// The cache is marked stale at the access, not at the write. Write through the reference before
// the next asMultibyte call, or the cache will miss the change.
wchar_t& IString::operator[](size_type index)
{
    // The caller may write through the reference.
    changed();
    return impl->text[index];
}

wchar_t IString::operator[](size_type index) const
{
    return impl->text[index];
}

IString IString::substr(size_type position, size_type n) const
{
    // Works on the text up to its first NUL, so position is checked against that shorter length
    // and throws std::out_of_range beyond it.
    std::wstring whole = impl->text.c_str();
    return IString(whole.substr(position, n).c_str());
}

int IString::compare(const IString& other) const
{
    const std::wstring& a = impl->text;
    const std::wstring& b = other.impl->text;
    size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        // wchar_t may be signed; the cast makes a negative unit sort above the positive ones.
        auto x = static_cast<uint32_t>(a[i]);
        auto y = static_cast<uint32_t>(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

int IString::format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int n = vformat(format, args);
    va_end(args);
    return n;
}

int IString::vformat(const char* format, va_list args)
{
    if (!format)
        return -1;
    // Invalid bytes in the format become '?'. An empty format measures 0, leaves just the NUL, and
    // ends in -1 from formatInto.
    unsigned int count = MBStoWCS(format, kToNul, nullptr, 0);
    std::wstring wide(count + 1, L'\0');
    MBStoWCS(format, kToNul, wide.data(), count + 1);
    return vformat(wide.c_str(), args);
}

int IString::vformat(const wchar_t* format, va_list args)
{
    int n = formatInto(impl->text, format, args);
    // On -1 the text is unchanged, so the cache remains usable.
    if (n > 0)
        changed();
    return n;
}

IString plus(const IString& a, const IString& b)
{
    IString result(a);
    result.append(b);
    return result;
}

IString& plusEqual(IString& a, const IString& b)
{
    return a.append(b);
}

bool equal(const IString& a, const IString& b)
{
    // Equal lengths keep wmemcmp inside both texts, and embedded NULs are compared too.
    return a.length() == b.length() && std::wmemcmp(a.asWChar(), b.asWChar(), a.length()) == 0;
}

bool notEqual(const IString& a, const IString& b)
{
    return !equal(a, b);
}

bool less(const IString& a, const IString& b)
{
    return a.compare(b) < 0;
}

}  // namespace vxString
