/*
 * Formats printf-style text into narrow or wide buffers, or only measures its length. The narrow
 * functions rely on the C library. The wide ones build the whole text in a std::wstring:
 * formatWide copies plain text, parseDirective reads each conversion into a Directive, and
 * appendConversion takes the argument and appends the result. Both buffer functions return their
 * length through boundedResult, which gives -1 when the text does not fit its limit.
 */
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

struct Directive {
    std::string flags;
    // Here and in precision, -1 means not given, which differs from an explicit 0.
    int width = -1;
    int precision = -1;
    std::string length;
    wchar_t conversion = 0;
    // Repeats the '-' in flags, because text is padded by appendPadded while numbers are padded by
    // the narrow formatter, which reads the flags.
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
        // Checked after each digit, so n is at most INT_MAX before the next multiplication and
        // cannot overflow. With no digits the value is 0, which makes "%.s" a precision of 0.
        if (n > INT_MAX)
            return false;
    }
    value = static_cast<int>(n);
    return true;
}

// Parses the conversion after a '%', taking '*' widths and precisions from
// the arguments. Returns the position after it, or null when it is malformed.
const wchar_t* parseDirective(const wchar_t* p, Directive& directive, va_list* args)
{
    // The parts are read in the order the format puts them. "%-08.3lld" gives the flags "-0",
    // width 8, precision 3, length "ll" and conversion 'd'. A leading 0 is always taken as a flag,
    // never as part of the width.
    while (isFlag(*p)) {
        if (*p == L'-')
            directive.leftAlign = true;
        directive.flags += static_cast<char>(*p++);
    }
    if (*p == L'*') {
        ++p;
        // A starred width is taken before a starred precision, and both before the value, as the
        // caller passed them.
        directive.width = va_arg(*args, int);
        if (directive.width < 0) {
            // INT_MIN has no positive counterpart in an int, so it is refused before the negation
            // below. Any other negative width means left alignment: -8 becomes width 8 with a '-'
            // flag.
            if (directive.width == INT_MIN)
                return nullptr;
            directive.width = -directive.width;
            directive.leftAlign = true;
            directive.flags += '-';
        }
    } else if (*p >= L'0' && *p <= L'9') {
        // A '$' after the number would select an argument by position, as in "%1$s". Arguments are
        // only taken in sequence here, so the format is refused.
        if (!readNumber(p, directive.width) || *p == L'$')
            return nullptr;
    }
    if (*p == L'.') {
        ++p;
        if (*p == L'*') {
            ++p;
            directive.precision = va_arg(*args, int);
            if (directive.precision < 0)
                directive.precision = -1;  // a negative precision counts as none
        } else if (!readNumber(p, directive.precision)) {
            return nullptr;
        }
    }
    // Length modifiers: hh, h, ll, l, L, q, j, z, Z, t.
    const wchar_t* modifier = p;
    if (*p == L'h' || *p == L'l') {
        // Accepts a second letter only when it repeats the first, which gives hh and ll.
        if (*++p == *modifier)
            ++p;
    } else if (*p == L'L' || *p == L'q' || *p == L'j' || *p == L'z' || *p == L'Z' || *p == L't') {
        ++p;
    }
    for (; modifier != p; ++modifier)
        directive.length += static_cast<char>(*modifier);
    // The format ended inside a directive, as in "50%". Stopping here keeps p from moving past the
    // terminator.
    if (*p == 0)
        return nullptr;
    directive.conversion = *p++;
    return p;
}

// Rebuilds the directive with any '*' already replaced by its number, so the narrow formatter
// needs just the one value. A starred width of 8 with 'd' becomes "%8d".
std::string narrowDirective(const Directive& directive)
{
    std::string text = "%" + directive.flags;
    if (directive.width >= 0)
        text += std::to_string(directive.width);
    if (directive.precision >= 0)
        text += "." + std::to_string(directive.precision);
    return text + directive.length + static_cast<char>(directive.conversion);
}

// T must be the type that the length and conversion call for, because snprintf reads its argument
// by the format alone. appendSigned, appendUnsigned and appendConversion pick the matching type.
template <class T>
bool appendNumber(std::wstring& out, const Directive& directive, T value)
{
    std::string format = narrowDirective(directive);
    char small[64];
    int n = std::snprintf(small, sizeof small, format.c_str(), value);
    if (n < 0)
        return false;
    std::string large;
    const char* text = small;
    // snprintf returns the full length even when it cuts the text. Up to 63 characters fit in
    // small beside the NUL; "%100d" gives 100 and is formatted again into 101 bytes.
    if (n >= static_cast<int>(sizeof small)) {
        large.resize(static_cast<size_t>(n) + 1);
        std::snprintf(large.data(), large.size(), format.c_str(), value);
        text = large.c_str();
    }
    for (int i = 0; i < n; ++i)
        out += static_cast<wchar_t>(static_cast<unsigned char>(text[i]));
    return true;
}

void appendPadded(std::wstring& out, const Directive& directive, const wchar_t* text, size_t length)
{
    // Width is a minimum and never cuts: width 5 with "ab" adds 3 spaces, width 1 adds none. Text
    // is padded with spaces even when the 0 flag is given.
    size_t pad = directive.width > 0 && static_cast<size_t>(directive.width) > length
                     ? static_cast<size_t>(directive.width) - length
                     : 0;
    if (!directive.leftAlign)
        out.append(pad, L' ');
    out.append(text, length);
    if (directive.leftAlign)
        out.append(pad, L' ');
}

void appendPadded(std::wstring& out, const Directive& directive, const std::wstring& text)
{
    appendPadded(out, directive, text.data(), text.size());
}

std::wstring wideFromNarrow(const char* text, int precision)
{
    std::wstring result;
    if (!text)
        text = "(null)";
    // The precision limits decoded characters, not bytes, so a multi-byte character is never
    // split.
    while (*text && (precision < 0 || result.size() < static_cast<size_t>(precision))) {
        wchar_t c;
        int n = vx::utf8Decode(text, c);
        // Bytes that do not decode give one '?' and advance by one byte, so the loop always moves
        // on and can pick up again at the next valid character.
        result += n > 0 ? c : L'?';
        text += n > 0 ? n : 1;
    }
    return result;
}

void appendWideText(std::wstring& out, const Directive& directive, const wchar_t* text)
{
    if (!text)
        text = L"(null)";
    // With a precision, wcsnlen looks at no more than that many characters, so the text needs no
    // terminator within them.
    size_t n = directive.precision >= 0 ? wcsnlen(text, static_cast<size_t>(directive.precision)) : std::wcslen(text);
    appendPadded(out, directive, text, n);
}

bool isLong(const Directive& directive, const char* m)
{
    return directive.length == m;
}

bool appendSigned(std::wstring& out, const Directive& directive, va_list* args)
{
    if (isLong(directive, "ll") || isLong(directive, "q") || isLong(directive, "L"))
        return appendNumber(out, directive, va_arg(*args, long long));
    if (isLong(directive, "l"))
        return appendNumber(out, directive, va_arg(*args, long));
    if (isLong(directive, "j"))
        return appendNumber(out, directive, va_arg(*args, intmax_t));
    if (isLong(directive, "z") || isLong(directive, "Z"))
        return appendNumber(out, directive, va_arg(*args, ssize_t));
    if (isLong(directive, "t"))
        return appendNumber(out, directive, va_arg(*args, ptrdiff_t));
    // Also serves h and hh, since such arguments are promoted to int in a variable argument list.
    // The modifier stays in the rebuilt format, so the narrow formatter does the narrowing.
    return appendNumber(out, directive, va_arg(*args, int));
}

bool appendUnsigned(std::wstring& out, const Directive& directive, va_list* args)
{
    if (isLong(directive, "ll") || isLong(directive, "q") || isLong(directive, "L"))
        return appendNumber(out, directive, va_arg(*args, unsigned long long));
    if (isLong(directive, "l"))
        return appendNumber(out, directive, va_arg(*args, unsigned long));
    if (isLong(directive, "j"))
        return appendNumber(out, directive, va_arg(*args, uintmax_t));
    if (isLong(directive, "z") || isLong(directive, "Z"))
        return appendNumber(out, directive, va_arg(*args, size_t));
    // Reads the signed type, which has the same width as its unsigned counterpart.
    if (isLong(directive, "t"))
        return appendNumber(out, directive, va_arg(*args, ptrdiff_t));
    return appendNumber(out, directive, va_arg(*args, unsigned int));
}

// Stores the number of wide characters produced so far, cast to the type the length names. With
// hh, a count of 300 is stored as 44.
void storeCount(const Directive& directive, va_list* args, size_t count)
{
    if (isLong(directive, "hh"))
        *va_arg(*args, signed char*) = static_cast<signed char>(count);
    else if (isLong(directive, "h"))
        *va_arg(*args, short*) = static_cast<short>(count);
    else if (isLong(directive, "l"))
        *va_arg(*args, long*) = static_cast<long>(count);
    else if (isLong(directive, "ll") || isLong(directive, "q") || isLong(directive, "L"))
        *va_arg(*args, long long*) = static_cast<long long>(count);
    else if (isLong(directive, "j"))
        *va_arg(*args, intmax_t*) = static_cast<intmax_t>(count);
    else if (isLong(directive, "z") || isLong(directive, "Z"))
        *va_arg(*args, ssize_t*) = static_cast<ssize_t>(count);
    else if (isLong(directive, "t"))
        *va_arg(*args, ptrdiff_t*) = static_cast<ptrdiff_t>(count);
    else
        *va_arg(*args, int*) = static_cast<int>(count);
}

bool appendConversion(std::wstring& out, const Directive& directive, va_list* args)
{
    switch (directive.conversion) {
    case L'd':
    case L'i':
        return appendSigned(out, directive, args);
    case L'o':
    case L'u':
    case L'x':
    case L'X':
        return appendUnsigned(out, directive, args);
    case L'e':
    case L'E':
    case L'f':
    case L'F':
    case L'g':
    case L'G':
    case L'a':
    case L'A':
        if (isLong(directive, "L"))
            return appendNumber(out, directive, va_arg(*args, long double));
        // A float argument arrives here as a double through the default promotions.
        return appendNumber(out, directive, va_arg(*args, double));
    case L'p':
        return appendNumber(out, directive, va_arg(*args, void*));
    case L's':
        // Plain %s is narrow text decoded as UTF-8, while %ls and %S take wide text.
        if (isLong(directive, "l"))
            appendWideText(out, directive, va_arg(*args, const wchar_t*));
        else
            appendPadded(out, directive, wideFromNarrow(va_arg(*args, const char*), directive.precision));
        return true;
    case L'S':
        appendWideText(out, directive, va_arg(*args, const wchar_t*));
        return true;
    case L'c':
        if (!isLong(directive, "l")) {
            // A single byte is a character only when it is ASCII.
            int byte = static_cast<unsigned char>(va_arg(*args, int));
            appendPadded(out, directive, std::wstring(1, byte < 0x80 ? static_cast<wchar_t>(byte) : L'?'));
            return true;
        }
        [[fallthrough]];
    case L'C':
        appendPadded(out, directive, std::wstring(1, static_cast<wchar_t>(va_arg(*args, wint_t))));
        return true;
    case L'n':
        storeCount(directive, args, out.size());
        return true;
    default:
        // An unknown conversion fails the whole call, as its argument type is not known and later
        // arguments could not be found. "%5%" ends here too, since formatWide handles only the
        // plain "%%".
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
        Directive directive;
        // args is passed as a pointer so that arguments taken while parsing or converting stay
        // consumed for the next directive.
        p = parseDirective(p + 1, directive, args);
        // On failure out may hold part of the text, so callers must go by the result and not by
        // out.
        if (!p || !appendConversion(out, directive, args))
            return false;
    }
    return true;
}

int boundedResult(long long n, size_t size)
{
    // The length must be below size - 1: with size 10, a length of 8 is returned and 9 gives -1.
    // Size 0 gives -1 for every length.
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
    // The copy leaves the caller's list untouched. It also gives a true va_list object to point
    // at, as a va_list parameter may have decayed to a pointer on platforms where the type is an
    // array.
    va_copy(walk, args);
    bool ok = format && formatWide(text, format, &walk);
    va_end(walk);
    // Without room for the terminator nothing is written, and size - 1 below would wrap around.
    if (size == 0)
        return -1;
    // Too long a text is cut but still terminated: with size 4, "abcdef" leaves "abc" and returns
    // -1. A null or malformed format leaves an empty string.
    size_t kept = ok ? std::min(text.size(), size - 1) : 0;
    std::wmemcpy(buffer, text.data(), kept);
    buffer[kept] = 0;
    if (!ok || text.size() > INT_MAX)
        return -1;
    return boundedResult(static_cast<long long>(text.size()), size);
}

int QV_vsnprintfLength(const char* format, va_list args)
{
    // With a null buffer and size 0 the C library only counts. The result leaves out the
    // terminator.
    return format ? std::vsnprintf(nullptr, 0, format, args) : -1;
}

int QV_vswprintfLength(const wchar_t* format, va_list args)
{
    // Measures by formatting the whole text, so the length comes from the same code as
    // QV_vswprintf, and a malformed format gives -1 here as well.
    std::wstring text;
    va_list walk;
    va_copy(walk, args);
    bool ok = format && formatWide(text, format, &walk);
    va_end(walk);
    return ok && text.size() <= INT_MAX ? static_cast<int>(text.size()) : -1;
}

}  // extern "C"
