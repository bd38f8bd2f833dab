#include "Components/Base/String/vxStringFormat.h"

#include "Components/Base/Root/qv_nprintf.h"

namespace vxString {

namespace {

template <class Char, class Formatter, class Measurer>
int formatGrowing(std::basic_string<Char>& text, size_t largest, const Char* format, va_list args, Formatter formatter,
                  Measurer measurer)
{
    if (!format)
        return -1;
    std::basic_string<Char> buffer;
    size_t size = 256;
    for (;;) {
        buffer.resize(size);
        va_list attempt;
        va_copy(attempt, args);
        int n = formatter(buffer.data(), size, format, attempt);
        va_end(attempt);
        if (n == 0)
            return -1;
        if (n > 0) {
            buffer.resize(static_cast<size_t>(n));
            text.swap(buffer);
            return n;
        }
        // The formatter answers -1 both for a short buffer and for a format
        // that can never succeed; growing blindly on the latter would run up
        // to the largest length. Ask how much room the text needs instead,
        // and jump to the size the growing steps would reach.
        va_copy(attempt, args);
        int needed = measurer(format, attempt);
        va_end(attempt);
        if (needed < 0)
            return -1;
        do
            size += 1024;
        while (size <= static_cast<size_t>(needed) + 1);
        if (size >= largest)
            return -1;
    }
}

}  // namespace

int formatInto(std::string& text, const char* format, va_list args)
{
    return formatGrowing(text, kLargestNarrowLength, format, args, QV_vsnprintf, QV_vsnprintfLength);
}

int formatInto(std::wstring& text, const wchar_t* format, va_list args)
{
    return formatGrowing(text, kLargestWideLength, format, args, QV_vswprintf, QV_vswprintfLength);
}

}  // namespace vxString
