#include "Components/Base/Root/qv_nprintf.h"

#include "Components/Base/Root/vxUTF8.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <string>
#include <sys/types.h>

namespace {

// The C library's wide formatter decodes %s arguments with the process locale,
// which in the default C locale rejects every non-ASCII byte. So the wide
// formatter walks the format itself: text arguments are converted here as
// UTF-8, and each numeric conversion is handed to the narrow formatter alone
// (numbers print in ASCII).

struct Spec {
    std::string flags;
    int width = -1;
    int precision = -1;
    std::string length;
    wchar_t conversion = 0;
    bool leftAlign = false;
};

bool isFlag(wchar_t c)
{
    return c == L'-' || c == L'+' || c == L' ' || c == L'#' || c == L'0' || c == L'\'' || c == L'I';
}

// Reads a decimal number; false when it does not fit an int.
bool readNumber(const wchar_t*& p, int& value)
{
    long long n = 0;
    while (*p >= L'0' && *p <= L'9') {
        n = n * 10 + (*p++ - L'0');
        if (n > INT_MAX)
            return false;
    }
    value = static_cast<int>(n);
    return true;
}

// Parses the conversion after a '%', taking '*' widths and precisions from
// the arguments. Returns the position after it, or null when it is malformed.
const wchar_t* parseSpec(const wchar_t* p, Spec& spec, va_list* args)
{
    while (isFlag(*p)) {
        if (*p == L'-')
            spec.leftAlign = true;
        spec.flags += static_cast<char>(*p++);
    }
    if (*p == L'*') {
        ++p;
        spec.width = va_arg(*args, int);
        if (spec.width < 0) {
            if (spec.width == INT_MIN)
                return nullptr;
            spec.width = -spec.width;
            spec.leftAlign = true;
            spec.flags += '-';
        }
    } else if (*p >= L'0' && *p <= L'9') {
        if (!readNumber(p, spec.width) || *p == L'$')
            return nullptr;
    }
    if (*p == L'.') {
        ++p;
        if (*p == L'*') {
            ++p;
            spec.precision = va_arg(*args, int);
            if (spec.precision < 0)
                spec.precision = -1;  // a negative precision counts as none
        } else if (!readNumber(p, spec.precision)) {
            return nullptr;
        }
    }
    // Length modifiers: hh, h, ll, l, L, q, j, z, Z, t.
    const wchar_t* modifier = p;
    if (*p == L'h' || *p == L'l') {
        if (*++p == *modifier)
            ++p;
    } else if (*p == L'L' || *p == L'q' || *p == L'j' || *p == L'z' || *p == L'Z' || *p == L't') {
        ++p;
    }
    for (; modifier != p; ++modifier)
        spec.length += static_cast<char>(*modifier);
    if (*p == 0)
        return nullptr;
    spec.conversion = *p++;
    return p;
}

std::string narrowSpec(const Spec& spec)
{
    std::string text = "%" + spec.flags;
    if (spec.width >= 0)
        text += std::to_string(spec.width);
    if (spec.precision >= 0)
        text += "." + std::to_string(spec.precision);
    return text + spec.length + static_cast<char>(spec.conversion);
}

template <class T>
bool appendNumber(std::wstring& out, const Spec& spec, T value)
{
    std::string format = narrowSpec(spec);
    char small[64];
    int n = std::snprintf(small, sizeof small, format.c_str(), value);
    if (n < 0)
        return false;
    std::string large;
    const char* text = small;
    if (n >= static_cast<int>(sizeof small)) {
        large.resize(static_cast<size_t>(n) + 1);
        std::snprintf(large.data(), large.size(), format.c_str(), value);
        text = large.c_str();
    }
    for (int i = 0; i < n; ++i)
        out += static_cast<wchar_t>(static_cast<unsigned char>(text[i]));
    return true;
}

void appendPadded(std::wstring& out, const Spec& spec, const wchar_t* text, size_t length)
{
    size_t pad = spec.width > 0 && static_cast<size_t>(spec.width) > length
                     ? static_cast<size_t>(spec.width) - length
                     : 0;
    if (!spec.leftAlign)
        out.append(pad, L' ');
    out.append(text, length);
    if (spec.leftAlign)
        out.append(pad, L' ');
}

void appendPadded(std::wstring& out, const Spec& spec, const std::wstring& text)
{
    appendPadded(out, spec, text.data(), text.size());
}

std::wstring wideFromNarrow(const char* text, int precision)
{
    std::wstring result;
    if (!text)
        text = "(null)";
    while (*text && (precision < 0 || result.size() < static_cast<size_t>(precision))) {
        wchar_t c;
        int n = vx::utf8Decode(text, c);
        result += n > 0 ? c : L'?';
        text += n > 0 ? n : 1;
    }
    return result;
}

void appendWideText(std::wstring& out, const Spec& spec, const wchar_t* text)
{
    if (!text)
        text = L"(null)";
    size_t n = spec.precision >= 0 ? wcsnlen(text, static_cast<size_t>(spec.precision))
                                   : std::wcslen(text);
    appendPadded(out, spec, text, n);
}

bool isLong(const Spec& spec, const char* m)
{
    return spec.length == m;
}

bool appendSigned(std::wstring& out, const Spec& spec, va_list* args)
{
    if (isLong(spec, "ll") || isLong(spec, "q") || isLong(spec, "L"))
        return appendNumber(out, spec, va_arg(*args, long long));
    if (isLong(spec, "l"))
        return appendNumber(out, spec, va_arg(*args, long));
    if (isLong(spec, "j"))
        return appendNumber(out, spec, va_arg(*args, intmax_t));
    if (isLong(spec, "z") || isLong(spec, "Z"))
        return appendNumber(out, spec, va_arg(*args, ssize_t));
    if (isLong(spec, "t"))
        return appendNumber(out, spec, va_arg(*args, ptrdiff_t));
    return appendNumber(out, spec, va_arg(*args, int));
}

bool appendUnsigned(std::wstring& out, const Spec& spec, va_list* args)
{
    if (isLong(spec, "ll") || isLong(spec, "q") || isLong(spec, "L"))
        return appendNumber(out, spec, va_arg(*args, unsigned long long));
    if (isLong(spec, "l"))
        return appendNumber(out, spec, va_arg(*args, unsigned long));
    if (isLong(spec, "j"))
        return appendNumber(out, spec, va_arg(*args, uintmax_t));
    if (isLong(spec, "z") || isLong(spec, "Z"))
        return appendNumber(out, spec, va_arg(*args, size_t));
    if (isLong(spec, "t"))
        return appendNumber(out, spec, va_arg(*args, ptrdiff_t));
    return appendNumber(out, spec, va_arg(*args, unsigned int));
}

void storeCount(const Spec& spec, va_list* args, size_t count)
{
    if (isLong(spec, "hh"))
        *va_arg(*args, signed char*) = static_cast<signed char>(count);
    else if (isLong(spec, "h"))
        *va_arg(*args, short*) = static_cast<short>(count);
    else if (isLong(spec, "l"))
        *va_arg(*args, long*) = static_cast<long>(count);
    else if (isLong(spec, "ll") || isLong(spec, "q") || isLong(spec, "L"))
        *va_arg(*args, long long*) = static_cast<long long>(count);
    else if (isLong(spec, "j"))
        *va_arg(*args, intmax_t*) = static_cast<intmax_t>(count);
    else if (isLong(spec, "z") || isLong(spec, "Z"))
        *va_arg(*args, ssize_t*) = static_cast<ssize_t>(count);
    else if (isLong(spec, "t"))
        *va_arg(*args, ptrdiff_t*) = static_cast<ptrdiff_t>(count);
    else
        *va_arg(*args, int*) = static_cast<int>(count);
}

bool appendConversion(std::wstring& out, const Spec& spec, va_list* args)
{
    switch (spec.conversion) {
    case L'd': case L'i':
        return appendSigned(out, spec, args);
    case L'o': case L'u': case L'x': case L'X':
        return appendUnsigned(out, spec, args);
    case L'e': case L'E': case L'f': case L'F': case L'g': case L'G': case L'a': case L'A':
        if (isLong(spec, "L"))
            return appendNumber(out, spec, va_arg(*args, long double));
        return appendNumber(out, spec, va_arg(*args, double));
    case L'p':
        return appendNumber(out, spec, va_arg(*args, void*));
    case L's':
        if (isLong(spec, "l"))
            appendWideText(out, spec, va_arg(*args, const wchar_t*));
        else
            appendPadded(out, spec, wideFromNarrow(va_arg(*args, const char*), spec.precision));
        return true;
    case L'S':
        appendWideText(out, spec, va_arg(*args, const wchar_t*));
        return true;
    case L'c':
        if (!isLong(spec, "l")) {
            // A single byte is a character only when it is ASCII.
            int byte = static_cast<unsigned char>(va_arg(*args, int));
            appendPadded(out, spec, std::wstring(1, byte < 0x80 ? static_cast<wchar_t>(byte) : L'?'));
            return true;
        }
        [[fallthrough]];
    case L'C':
        appendPadded(out, spec, std::wstring(1, static_cast<wchar_t>(va_arg(*args, wint_t))));
        return true;
    case L'n':
        storeCount(spec, args, out.size());
        return true;
    default:
        return false;
    }
}

// The whole formatted text; false when the format is malformed or a number
// cannot be formatted.
bool formatWide(std::wstring& out, const wchar_t* format, va_list* args)
{
    out.reserve(std::wcslen(format) + 64);
    for (const wchar_t* p = format; *p;) {
        if (*p != L'%') {
            const wchar_t* end = p;
            while (*end && *end != L'%')
                ++end;
            out.append(p, end);
            p = end;
            continue;
        }
        if (p[1] == L'%') {
            out += L'%';
            p += 2;
            continue;
        }
        Spec spec;
        p = parseSpec(p + 1, spec, args);
        if (!p || !appendConversion(out, spec, args))
            return false;
    }
    return true;
}

int boundedResult(long long n, size_t size)
{
    return n >= 0 && n < static_cast<long long>(size) - 1 ? static_cast<int>(n) : -1;
}

}  // namespace

extern "C" {

int QV_vsnprintf(char* buffer, size_t size, const char* format, va_list args)
{
    if (!format) {
        if (size > 0)
            buffer[0] = 0;
        return -1;
    }
    return boundedResult(std::vsnprintf(buffer, size, format, args), size);
}

int QV_vswprintf(wchar_t* buffer, size_t size, const wchar_t* format, va_list args)
{
    std::wstring text;
    va_list walk;
    va_copy(walk, args);
    bool ok = format && formatWide(text, format, &walk);
    va_end(walk);
    if (size == 0)
        return -1;
    size_t kept = ok ? std::min(text.size(), size - 1) : 0;
    std::wmemcpy(buffer, text.data(), kept);
    buffer[kept] = 0;
    if (!ok || text.size() > INT_MAX)
        return -1;
    return boundedResult(static_cast<long long>(text.size()), size);
}

int QV_vsnprintfLength(const char* format, va_list args)
{
    return format ? std::vsnprintf(nullptr, 0, format, args) : -1;
}

int QV_vswprintfLength(const wchar_t* format, va_list args)
{
    std::wstring text;
    va_list walk;
    va_copy(walk, args);
    bool ok = format && formatWide(text, format, &walk);
    va_end(walk);
    return ok && text.size() <= INT_MAX ? static_cast<int>(text.size()) : -1;
}

}  // extern "C"
