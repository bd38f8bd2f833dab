#include "Components/Base/String/vxStringConvert.h"

#include "Components/Base/Root/vxUTF8.h"

#include <cstring>
#include <cwchar>

namespace vxString {

namespace {

void setFlag(bool* exact, bool value)
{
    if (exact)
        *exact = value;
}

// A given length must cover the text up to its NUL. Never reads more than
// length + 1 units, so a length that ends an unterminated buffer is safe.
bool lengthCoversText(const char* source, unsigned int length)
{
    return length == kToNul || strnlen(source, size_t(length) + 1) <= length;
}

bool lengthCoversText(const wchar_t* source, unsigned int length)
{
    return length == kToNul || wcsnlen(source, size_t(length) + 1) <= length;
}

}  // namespace

unsigned int MBStoWCS(const char* source, unsigned int length, wchar_t* destination, unsigned int size, bool* exact)
{
    setFlag(exact, true);
    if (!source || !lengthCoversText(source, length))
        return 0;

    // An invalid byte counts as one character and is skipped alone.
    unsigned int count = 0;
    bool valid = true;
    for (const char* p = source; *p; ++count) {
        wchar_t c;
        int n = vx::utf8Decode(p, c);
        valid = valid && n > 0;
        p += n > 0 ? n : 1;
    }
    if (!valid)
        setFlag(exact, false);
    if (!destination)
        return count;
    if (count >= size)
        return 0;

    unsigned int i = 0;
    for (const char* p = source; *p; ++i) {
        wchar_t c;
        int n = vx::utf8Decode(p, c);
        destination[i] = n > 0 ? c : L'?';
        p += n > 0 ? n : 1;
    }
    destination[count] = 0;
    return count;
}

unsigned int WCStoMBS(const wchar_t* source, unsigned int length, char* destination, unsigned int size, bool* exact)
{
    setFlag(exact, true);
    if (!source || !lengthCoversText(source, length))
        return 0;

    // A character with no UTF-8 form takes one byte, its '?'.
    unsigned int count = 0;
    bool valid = true;
    char bytes[4];
    for (const wchar_t* p = source; *p; ++p) {
        int n = vx::utf8Encode(*p, bytes);
        valid = valid && n > 0;
        count += n > 0 ? n : 1;
    }
    if (!valid)
        setFlag(exact, false);
    if (!destination)
        return count;
    if (count >= size)
        return 0;

    char* out = destination;
    for (const wchar_t* p = source; *p; ++p) {
        int n = vx::utf8Encode(*p, out);
        if (n == 0)
            *out = '?', n = 1;
        out += n;
    }
    *out = 0;
    return count;
}

unsigned int UTF8toWCS(const char* source, unsigned int length, wchar_t* destination, unsigned int size, bool* exact,
                       bool noByteOrderMark)
{
    setFlag(exact, false);
    if (!source)
        return 0;
    if (length == 0 || (length == kToNul && source[0] == 0)) {
        setFlag(exact, true);
        return 0;
    }
    // The short-circuit stops at a NUL, so a text shorter than the mark is safe.
    if (!noByteOrderMark && length != 1 && length != 2 && source[0] == '\xEF' && source[1] == '\xBB' &&
        source[2] == '\xBF') {
        source += 3;
        if (length != kToNul)
            length -= 3;
    }
    return MBStoWCS(source, length, destination, size, exact);
}

unsigned int WCStoUTF8(const wchar_t* source, unsigned int length, char* destination, unsigned int size, bool* exact)
{
    setFlag(exact, false);
    if (!source)
        return 0;
    if (length == 0 || (length == kToNul && source[0] == 0)) {
        setFlag(exact, true);
        return 0;
    }
    return WCStoMBS(source, length, destination, size, exact);
}

}  // namespace vxString
